/*
 * Passes one registry through the registration function of each module in turn, from the engine's
 * to the chat's; a new module's types reach the callers once its call is added here.
 */
#include "app/RegisterAllTypes.h"

#include "engine/runtime/RegisterEngineTypes.h"
#include "framework/RegisterFrameworkTypes.h"
#include "playerdata/RegisterPlayerDataTypes.h"
#include "screens/RegisterChatTypes.h"
#include "screens/RegisterScreensTypes.h"
#include "tsdk/RegisterTsdkTypes.h"
#include "util/RegisterUtilTypes.h"

namespace callsim {

void RegisterAllTypes(engine::TypeRegistry& types) {
    engine::RegisterEngineTypes(types);
    framework::RegisterFrameworkTypes(types);
    RegisterUtilTypes(types);
    TSDK::RegisterTsdkTypes(types);
    RegisterPlayerDataTypes(types);
    screens::RegisterScreensTypes(types);
    RegisterChatTypes(types);
}

}  // namespace callsim
