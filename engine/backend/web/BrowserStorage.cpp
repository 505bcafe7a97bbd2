#include "engine/backend/web/BrowserStorage.h"

#include <emscripten/emscripten.h>

namespace engine::web {

void BrowserStorage::SaveIfChanged() {
    // pre.js keeps the change count and the save in flight; this only asks.
    EM_ASM({
        if (Module.callsimStorage)
            Module.callsimStorage.saveIfChanged();
    });
}

}  // namespace engine::web
