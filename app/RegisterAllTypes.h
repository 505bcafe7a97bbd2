#pragma once
#include "engine/core/TypeRegistry.h"

namespace callsim {

// Every module's registration function, in layer order: what the player and the test main call.
void RegisterAllTypes(engine::TypeRegistry& types);

}  // namespace callsim
