#include "app/RegisterAllTypes.h"

#include "engine/runtime/RegisterEngineTypes.h"
#include "framework/RegisterFrameworkTypes.h"

namespace callsim {

void RegisterAllTypes(engine::TypeRegistry& types) {
    engine::RegisterEngineTypes(types);
    framework::RegisterFrameworkTypes(types);
}

}  // namespace callsim
