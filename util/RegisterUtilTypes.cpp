#include "util/RegisterUtilTypes.h"

#include "util/VyrLoadNetwork.h"

void RegisterUtilTypes(engine::TypeRegistry& types) {
    types.RegisterComponent<VyrLoadNetwork>("VyrLoadNetwork");
}
