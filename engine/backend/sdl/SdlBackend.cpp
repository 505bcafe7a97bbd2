/*
 * Registers one function each for opening fonts, decoding pictures and making windows in the slot
 * of its backend type; it passes their addresses and calls none of them itself.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include "engine/backend/sdl/SdlFontMetrics.h"
#include "engine/backend/sdl/SdlPictureDecoder.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/BackendSlot.h"
#include "engine/runtime/PlatformWindow.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/PictureDecoder.h"

namespace engine {

void SdlBackend::Install() {
    BackendSlot<FontBackend>::Install({.open = &SdlFontMetrics::Open});
    BackendSlot<PictureBackend>::Install({.decode = &SdlPictureDecoder::Decode});
    BackendSlot<WindowBackend>::Install({.make = &SdlWindow::Make});
}

}  // namespace engine
