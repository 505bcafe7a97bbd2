#include "engine/runtime/RegisterEngineTypes.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry&) {}

}  // namespace engine
