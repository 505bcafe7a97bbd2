#pragma once
// The headless backend, needing no media, window or network library: every runtime's media plays on the
// recorder (RecordingMediaBackend), fonts measure with NullFontMetrics and pictures load as blank pictures of
// their header's size (NullPictureDecoder), and clips load from their container headers (MediaHeaders): their
// lengths and sizes, audio as silence, no video pictures. It installs no window and no web requests. The
// player's backend table installs it first, so the backends installed after it replace its fonts, pictures
// and decoding with real ones; the engine's own tests run over it alone. Main thread only.

namespace engine {

class HeadlessBackend {
  public:
    HeadlessBackend() = delete;
    static void Install();
};

}  // namespace engine
