/*
 * Cuts the short name from the path: "Views/JOVHomeView" gives "JOVHomeView".
 */
#include "engine/core/Asset.h"

namespace engine {

std::string Asset::GetName() const {
    const auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

}  // namespace engine
