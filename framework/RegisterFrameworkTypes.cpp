#include "framework/RegisterFrameworkTypes.h"

namespace framework {

void RegisterFrameworkTypes(engine::TypeRegistry&) {}

}  // namespace framework
