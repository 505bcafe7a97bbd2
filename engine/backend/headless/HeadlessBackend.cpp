/*
 * Plugs the headless implementations into the engine's media, font, picture and codec slots.
 * Install only hands over functions and lambdas: no backend object is built and no file is read
 * until one of them is called.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <memory>

#include "engine/backend/headless/MediaHeaders.h"
#include "engine/backend/headless/NullFontMetrics.h"
#include "engine/backend/headless/NullPictureDecoder.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/core/BackendSlot.h"
#include "engine/core/Error.h"
#include "engine/media/MediaBackend.h"
#include "engine/media/MediaCodecs.h"
#include "engine/media/VideoDecoder.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/PictureDecoder.h"

namespace engine {

void HeadlessBackend::Install() {
    // Each call builds a recorder on the clock of the runtime passed in, so one runtime's event
    // times never depend on another's.
    BackendSlot<MediaPlayback>::Install({.make = [](Runtime& runtime) -> std::unique_ptr<MediaBackend> {
        return std::make_unique<RecordingMediaBackend>(runtime.GetTime());
    }});
    BackendSlot<FontBackend>::Install({.open = &NullFontMetrics::Open});
    BackendSlot<PictureBackend>::Install({.decode = &NullPictureDecoder::Decode});
    // Clips load from their headers: lengths, sizes and silence of the right length, no pictures.
    BackendSlot<MediaCodecs>::Install({
        .decodeAudioFile = &MediaHeaders::SilenceOf,
        .decodeAudioBytes = &MediaHeaders::SilenceOfBytes,
        .probeVideo = &MediaHeaders::ProbeMp4,
        .openVideo = [](const std::filesystem::path& file, bool) -> std::unique_ptr<VideoDecoder> {
            // Throws instead of returning null, and names only the file's last path component.
            // Probing the same clip still works, since that needs just its headers.
            throw FormatError(file.filename().string() + ": the headless backend decodes no video pictures");
        },
    });
}

}  // namespace engine
