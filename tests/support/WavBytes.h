#pragma once
// The bytes of a WAV file of silence: 16-bit mono at 44.1 kHz, `seconds` long, for downloads of a known size
// that the media layer decodes. Usage:
//   const std::string wav = nettest::WavBytes(60.0);   // about 5 MB

#include <cstdint>
#include <string>

namespace nettest {

inline std::string WavBytes(double seconds) {
    constexpr std::uint32_t kRate = 44100;
    const auto data = static_cast<std::uint32_t>(seconds * kRate) * 2;
    std::string out;
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    out += "RIFF";
    put(36 + data, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(data, 4);
    out.append(data, '\0');
    return out;
}

}  // namespace nettest
