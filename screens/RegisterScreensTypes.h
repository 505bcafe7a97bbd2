#pragma once
#include "engine/core/TypeRegistry.h"

namespace screens {

// Registers the app's screens and the background video player under their full names (the class names:
// the screens have no namespace, so these are also their screen-registry keys).
void RegisterScreensTypes(engine::TypeRegistry& types);

}  // namespace screens
