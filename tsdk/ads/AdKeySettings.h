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

    // Never fails: the keys are only defaults, and the configuration texts may supply every value. Settings
    // that are not packaged or not a JSON object give one warning and empty keys; members that are missing
    // or not texts give one warning naming them (never their values) and stay empty.
    static AdKeySettings Load();
};

}  // namespace TSDK
