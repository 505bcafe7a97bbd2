#pragma once
#include "engine/core/TypeRegistry.h"

namespace TSDK {

// Registers the advertising and analytics layer's component types under their full names
// ("TSDK.FirebaseInit").
void RegisterTsdkTypes(engine::TypeRegistry& types);

}  // namespace TSDK
