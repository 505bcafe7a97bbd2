#pragma once
// Frame time and the clocks of game time. Scaled time runs at timeScale (0 stops it); unscaled time does not.

#include <cstdint>

namespace engine {

class Time {
  public:
    // Starts a new frame that lasts `seconds` of real time.
    void Advance(double seconds) {
        ++frameCount_;
        unscaledDeltaTime_ = seconds;
        deltaTime_ = seconds * timeScale_;
        unscaledTime_ += seconds;
        time_ += deltaTime_;
    }

    double DeltaTime() const { return deltaTime_; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double ScaledTime() const { return time_; }
    double UnscaledTime() const { return unscaledTime_; }
    std::int64_t FrameCount() const { return frameCount_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

  private:
    std::int64_t frameCount_ = 0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
};

}  // namespace engine
