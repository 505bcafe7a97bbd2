#include "util/RegisterUtilTypes.h"

#include "util/VyrInnerScrollRect.h"
#include "util/VyrSoundManagement.h"
#include "util/VyrTextLocalization.h"

void RegisterUtilTypes(engine::TypeRegistry& types) {
    // Sound table, localization, nested scroll view.
    types.RegisterComponent<VyrSoundManagement>("VyrSoundManagement");
    types.RegisterComponent<VyrTextLocalization>("VyrTextLocalization");
    types.RegisterComponent<VyrInnerScrollRect>("VyrInnerScrollRect");
}
