#pragma once
// ALSA's library prints its own error lines ("ALSA lib pcm.c:...: Unknown PCM default") straight to standard
// error while SDL probes for a sound device, several per failed probe. Install() replaces that printer by
// one that drops them, so a machine without sound says so only in the backend's one warning line. It loads
// the library the way SDL does (by its shared-object name), so both share the one handler; without ALSA it
// does nothing. Call before SDL starts its audio subsystem; main thread.

namespace engine {

class AlsaErrorSilencer {
  public:
    AlsaErrorSilencer() = delete;

    // True when ALSA was found and its error lines are now dropped. Idempotent.
    static bool Install();
};

}  // namespace engine
