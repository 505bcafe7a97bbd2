#pragma once
// Decodes the bytes of a downloaded sound on a thread of its own, so that a long clip does not hold up the
// frame that received it (a ten-minute WAV takes the media layer about half a second). The decoder is the one
// in use when the job starts (AudioDownloadDecoder::Current). The job owns the bytes; dropping it before it
// is done leaves the thread to finish and throw the clip away, so nobody ever waits for it. Start, IsDone and
// Take on the main thread. Usage:
//   auto job = AudioDecodeJob::Start(request->TakeBody(), AudioFormat::Mpeg);
//   while (!job->IsDone()) co_await NextFrame{};
//   std::unique_ptr<Asset> clip = job->Take();   // or what decoding threw

#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Asset.h"
#include "engine/media/AudioFormat.h"

namespace engine {

class AudioDecodeJob {
  public:
    // std::system_error when no thread can be started.
    static std::shared_ptr<AudioDecodeJob> Start(std::string bytes, AudioFormat format);

    bool IsDone() const;
    // The clip, once done (nullptr before); rethrows what decoding threw. The clip is handed out once.
    std::unique_ptr<Asset> Take();

  private:
    AudioDecodeJob() = default;

    mutable std::mutex mutex_;
    bool done_ = false;
    std::unique_ptr<Asset> clip_;
    std::exception_ptr error_;
};

}  // namespace engine
