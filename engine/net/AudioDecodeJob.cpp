/*
 * Runs one decode on a detached thread and hands the outcome over under mutex_. The thread's
 * lambda holds a shared_ptr to the job, so the job lives until the thread has stored its result,
 * even if the caller drops it.
 */
#include "engine/net/AudioDecodeJob.h"

#include <span>
#include <thread>

#include "engine/net/AudioDownloadDecoder.h"

namespace engine {

std::shared_ptr<AudioDecodeJob> AudioDecodeJob::Start(std::string bytes, AudioFormat format) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AudioDecodeJob> job(new AudioDecodeJob());
    // Taken here, on the main thread: installing another decoder meanwhile must not race with this job.
    AudioDownloadDecoder::Decoder decoder = AudioDownloadDecoder::Current();
    std::thread([job, decoder = std::move(decoder), bytes = std::move(bytes), format] {
        std::unique_ptr<Asset> clip;
        std::exception_ptr error;
        try {
            const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                     bytes.size());
            clip = AudioDownloadDecoder::DecodeWith(decoder, view, format);
        } catch (...) {
            error = std::current_exception();
        }
        // Locked only after decoding, so IsDone does not wait for the decoder.
        std::lock_guard lock(job->mutex_);
        job->clip_ = std::move(clip);
        job->error_ = error;
        job->done_ = true;
    }).detach();
    return job;
}

bool AudioDecodeJob::IsDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

std::unique_ptr<Asset> AudioDecodeJob::Take() {
    std::lock_guard lock(mutex_);
    if (!done_)
        return nullptr;
    if (error_)
        std::rethrow_exception(error_);
    // done_ stays true, so a second Take returns nullptr, while a stored error is thrown again
    // each time.
    return std::move(clip_);
}

}  // namespace engine
