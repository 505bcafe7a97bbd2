#include "engine/backend/sdl/SdlBackend.h"

#include "engine/backend/sdl/SdlFontMetrics.h"
#include "engine/backend/sdl/SdlPictureDecoder.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/runtime/PlatformWindow.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiLoaders.h"

namespace engine {

void SdlBackend::Install() {
    Font::SetOpener(&SdlFontMetrics::Open);
    UiLoaders::SetPictureDecoder(&SdlPictureDecoder::Decode);
    PlatformWindow::SetFactory(&SdlWindow::Make);
}

}  // namespace engine
