/*
 * Looks up a module's registered types, testing for a current runtime before asking for it.
 */
#include "tsdk/ads/ReflectionUtils.h"

#include "engine/runtime/Runtime.h"

namespace TSDK {

std::vector<const engine::TypeInfo*> ReflectionUtils::GetTypesSafely(std::string_view module) {
    if (!engine::Runtime::HasCurrent())
        return {};
    return engine::Runtime::Current().Types().TypesOf(module);
}

}  // namespace TSDK
