#pragma once
// The headless backend, needing no media, window or network library: every runtime's media plays on the
// recorder (RecordingMediaBackend), fonts measure with NullFontMetrics and pictures load as blank pictures of
// their header's size (NullPictureDecoder). It installs no window, no decoding and no web requests. The
// player's backend table installs it first, so the backends installed after it replace its fonts and
// pictures with real ones; the engine's own tests run over it alone. Main thread only.

namespace engine {

class HeadlessBackend {
  public:
    HeadlessBackend() = delete;
    static void Install();
};

}  // namespace engine
