#include "app/RegisterAllTypes.h"

#include "engine/runtime/RegisterEngineTypes.h"
#include "framework/RegisterFrameworkTypes.h"
#include "tsdk/RegisterTsdkTypes.h"

namespace callsim {

void RegisterAllTypes(engine::TypeRegistry& types) {
    engine::RegisterEngineTypes(types);
    framework::RegisterFrameworkTypes(types);
    TSDK::RegisterTsdkTypes(types);
}

}  // namespace callsim
