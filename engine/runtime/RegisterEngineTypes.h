#pragma once
#include "engine/core/TypeRegistry.h"

namespace engine {

// Registers the engine's own component and data types (widgets, media) under their full names.
void RegisterEngineTypes(TypeRegistry& types);

}  // namespace engine
