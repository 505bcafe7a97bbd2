#pragma once
// The runtime's random source; seedable so that tests and driver runs repeat.

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    Random() : engine_(std::random_device{}()) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }

    // An integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min)
            return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
    }
    // A float in [min, max], both ends included.
    float Range(float min, float max) {
        if (max <= min)
            return min;
        const double u = static_cast<double>(engine_() - std::mt19937::min()) /
                         static_cast<double>(std::mt19937::max() - std::mt19937::min());
        return static_cast<float>(min + (max - min) * u);
    }

  private:
    std::mt19937 engine_;
};

}  // namespace engine
