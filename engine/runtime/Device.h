#pragma once
// What the app may ask of the device: system language, screen, platform. Filled from the host system at start
// (the language from the locale environment); tests and the driver override any of it.

#include <string>

namespace engine {

enum class Platform { LinuxDesktop, Android, IPhone, WindowsDesktop, MacDesktop };

struct Device {
    // The system language by its English name ("English", "Spanish", "Vietnamese", ...; "Unknown" if
    // unmapped).
    std::string systemLanguage = "English";
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 160;
    // Pixels along the top and bottom edges that something over the app takes (a notch, a shown banner):
    // canvases lay out in the rest of the screen, the safe area.
    int insetTop = 0;
    int insetBottom = 0;
    Platform platform = Platform::LinuxDesktop;

    static Device FromHost();
    // "es_ES.UTF-8" -> "Spanish"; "C" or unknown codes -> "English" / "Unknown".
    static std::string LanguageFromLocale(const std::string& locale);
};

}  // namespace engine
