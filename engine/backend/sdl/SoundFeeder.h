#pragma once
// The thread that keeps every streamed sound's ring topped up (SdlSoundStream::Fill), so decoding and file
// reading never run in a frame or on the audio thread. It wakes when a sound is added and every 50 ms while
// any plays (a ring holds about three quarters of a second, so a top-up is never more than a fifteenth of
// it), and sleeps while none does. A sound that has
// ended by itself (played out, failed or cut) is dropped once the mixer has let go of it, so an ended sound
// neither keeps its buffers nor keeps the thread waking, and `ended` is told, on the feeder's thread, so the
// owner can give its mixer channel back. A sound's first failure is handed to `report`, on the feeder's
// thread.
// Main thread: Add, Remove, Count. A removed sound may still be filled once more: the feeder holds it until
// then.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class SdlSoundStream;

class SoundFeeder {
  public:
    using Report = std::function<void(const std::string& error)>;
    using Ended = std::function<void()>;

    explicit SoundFeeder(Report report, Ended ended = {});
    ~SoundFeeder();
    SoundFeeder(const SoundFeeder&) = delete;
    SoundFeeder& operator=(const SoundFeeder&) = delete;

    void Add(std::shared_ptr<SdlSoundStream> sound);
    void Remove(const SdlSoundStream* sound);
    // Sounds the feeder still fills.
    std::size_t Count() const;

  private:
    void Run();

    Report report_;
    Ended ended_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<SdlSoundStream>> sounds_;
    bool added_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
