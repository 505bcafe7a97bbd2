/*
 * Runs one worker thread that refills a shared list of streamed sounds until the object is
 * destroyed. Add, Remove and Count touch the list under mutex_; Run copies it, fills the copy with
 * the mutex released, then locks again to drop the sounds that ended. Both callbacks run while it
 * is released, so they may call Add, Remove or Count without deadlock.
 */
#include "engine/backend/sdl/SoundFeeder.h"

#include <algorithm>
#include <chrono>

#include "engine/backend/sdl/SdlSoundStream.h"

namespace engine {

namespace {
// Against a ring of about 0.74 s: the sound still has 0.69 s queued when it is topped up.
constexpr auto kTopUpEvery = std::chrono::milliseconds(50);
}  // namespace

// thread_ is declared last in the class, so the mutex, list and flags exist before Run uses them.
SoundFeeder::SoundFeeder(Report report, Ended ended)
    : report_(std::move(report)), ended_(std::move(ended)), thread_([this] { Run(); }) {}

SoundFeeder::~SoundFeeder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SoundFeeder::Add(std::shared_ptr<SdlSoundStream> sound) {
    {
        std::lock_guard lock(mutex_);
        sounds_.push_back(std::move(sound));
        added_ = true;
    }
    wake_.notify_one();
}

void SoundFeeder::Remove(const SdlSoundStream* sound) {
    std::lock_guard lock(mutex_);
    std::erase_if(sounds_, [sound](const auto& s) { return s.get() == sound; });
}

std::size_t SoundFeeder::Count() const {
    std::lock_guard lock(mutex_);
    return sounds_.size();
}

void SoundFeeder::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (sounds_.empty()) {
            wake_.wait(lock, [this] { return stopping_ || !sounds_.empty(); });
            continue;
        }
        // Cleared under the same lock as the copy: an Add during the filling sets it again, and
        // the wait ending this pass returns at once.
        added_ = false;
        std::vector<std::shared_ptr<SdlSoundStream>> batch = sounds_;
        lock.unlock();
        std::vector<const SdlSoundStream*> spent;
        for (const auto& sound : batch) {
            if (const std::string error = sound->Fill(); !error.empty())
                report_(error);
            if (sound->Spent()) {
                // Once more, so that it lets its ring go now that the mixer reads it no more.
                sound->Fill();
                spent.push_back(sound.get());
            }
        }
        // A sound removed during the pass may lose its last reference here, and is then destroyed
        // on this thread.
        batch.clear();
        if (!spent.empty() && ended_)
            ended_();
        lock.lock();
        std::erase_if(sounds_, [&spent](const auto& s) {
            return std::find(spent.begin(), spent.end(), s.get()) != spent.end();
        });
        wake_.wait_for(lock, kTopUpEvery, [this] { return stopping_ || added_; });
    }
}

}  // namespace engine
