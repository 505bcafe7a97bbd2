#include "engine/runtime/RegisterEngineTypes.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& types) {
    types.RegisterComponent<RectLayout>("engine.RectLayout");
    types.RegisterComponent<Canvas>("engine.Canvas");
}

}  // namespace engine
