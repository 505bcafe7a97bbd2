#include "engine/backend/headless/HeadlessBackend.h"

#include <memory>

#include "engine/backend/headless/NullFontMetrics.h"
#include "engine/backend/headless/NullPictureDecoder.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/core/BackendSlot.h"
#include "engine/media/MediaBackend.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/PictureDecoder.h"

namespace engine {

void HeadlessBackend::Install() {
    BackendSlot<MediaPlayback>::Install({.make = [](Runtime& runtime) -> std::unique_ptr<MediaBackend> {
        return std::make_unique<RecordingMediaBackend>(runtime.GetTime());
    }});
    BackendSlot<FontBackend>::Install({.open = &NullFontMetrics::Open});
    BackendSlot<PictureBackend>::Install({.decode = &NullPictureDecoder::Decode});
}

}  // namespace engine
