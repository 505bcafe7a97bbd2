#include "engine/runtime/RegisterEngineTypes.h"

#include "engine/media/RegisterMediaTypes.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& types) {
    // Media components.
    RegisterMediaTypes(types);
}

}  // namespace engine
