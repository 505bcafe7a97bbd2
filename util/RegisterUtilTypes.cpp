/*
 * Ties the utility components to the names the type registry knows them by.
 */
#include "util/RegisterUtilTypes.h"

#include "util/VyrInnerScrollRect.h"
#include "util/VyrLoadNetwork.h"
#include "util/VyrSoundManagement.h"
#include "util/VyrTextLocalization.h"

void RegisterUtilTypes(engine::TypeRegistry& types) {
    // Needs its name: it then lives until the function returns, spanning all the registrations,
    // while an unnamed temporary would end at once.
    const engine::TypeRegistry::ModuleScope module(types, "util");
    types.RegisterComponent<VyrSoundManagement>("VyrSoundManagement");
    types.RegisterComponent<VyrTextLocalization>("VyrTextLocalization");
    types.RegisterComponent<VyrLoadNetwork>("VyrLoadNetwork");
    types.RegisterComponent<VyrInnerScrollRect>("VyrInnerScrollRect");
}
