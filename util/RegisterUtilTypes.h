#pragma once
#include "engine/core/TypeRegistry.h"

// Registers the utility modules' component types under their full names.
void RegisterUtilTypes(engine::TypeRegistry& types);
