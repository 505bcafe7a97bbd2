#pragma once
// The built-in keys the configuration records start from, kept out of the code in the packaged settings text
// "Settings/ad_keys" (Resources/Settings/ad_keys.json, one JSON object with these member names). Read anew
// each time a record is constructed. Never log these values.

#include <string>

#include "engine/core/FieldVisitor.h"

namespace TSDK {

class AdKeySettings {
  public:
    static constexpr const char* kResource = "Settings/ad_keys";

    std::string ironSourceAndroidKey;
    std::string ironSourceIOSKey;
    std::string admobAndroidAppID;
    std::string admobIOSAppID;
    std::string appsFlyerDevKey;

    void Reflect(engine::FieldVisitor& v);

    // MissingResourceError when the settings are not packaged, FormatError when they are not a JSON object.
    static AdKeySettings Load();
};

}  // namespace TSDK
