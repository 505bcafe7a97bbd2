#include "engine/backend/sdl/SdlBackend.h"

#include "engine/backend/sdl/SdlFontMetrics.h"
#include "engine/backend/sdl/SdlPictureDecoder.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiLoaders.h"

namespace engine {

void SdlBackend::Install() {
    Font::SetOpener(&SdlFontMetrics::Open);
    UiLoaders::SetPictureDecoder(&SdlPictureDecoder::Decode);
}

}  // namespace engine
