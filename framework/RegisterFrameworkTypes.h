#pragma once
#include "engine/core/TypeRegistry.h"

namespace framework {

// Registers the screen framework's component and data types under their full names.
void RegisterFrameworkTypes(engine::TypeRegistry& types);

}  // namespace framework
