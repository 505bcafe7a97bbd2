#pragma once
// Small static services of the advertising and analytics layer: placement-name normalizing, the tablet test,
// the event-name prefix and the source paths of the configuration texts.
// The three paths are computed together on the first use of any member (AppsFlyer, IronSource, MAX), from the
// app's data folder (the absolute resources folder) of the runtime current at that moment (empty when none
// is), and never change afterwards.
// Main thread only.

#include <string>
#include <string_view>

#include "tsdk/analytics/NullableText.h"

namespace TSDK {

class TSDKServices {
  public:
    TSDKServices() = delete;

    // The prefix for the app's custom event names; nothing applies it yet.
    static constexpr std::string_view EVENT_PREFIX = "tamble_game_";

    // "<data folder>/1_TSDK/Resources/appsflyer_conf.json" and the like. Nothing reads or writes these files:
    // the app uses the packaged texts.
    static const std::string& APPS_FLYER_CONFIG_PATH();
    static const std::string& IRON_SOURCE_CONFIG_PATH();
    static const std::string& MAX_CONFIG_PATH();

    // The placement name as events carry it: "not_specified" for a missing or empty name, otherwise
    // lower-cased by the current culture (ICU's default locale), trimmed, spaces turned into "_", and
    // "invalid_name" when a character is left that is not a letter, decimal digit, nonspacing mark or
    // connector punctuation. Never fails: "Call Audio" -> "call_audio", "shop!" -> "invalid_name", "   " ->
    // "".
    static std::string ValidateEventName(NullableText eventName);

    // Whether `str` holds the space U+0020; tabs and other white space do not count.
    static bool IsContainWhiteSpace(std::string_view str);

    // An Android or iOS device whose screen has a side of 800 pixels or more and a diagonal of 6.5 inches or
    // more, from the current runtime's device (NullReferenceError when no runtime is current).
    static bool IsTablet();
};

}  // namespace TSDK
