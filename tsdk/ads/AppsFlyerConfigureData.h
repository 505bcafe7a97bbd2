#pragma once
// The attribution SDK's settings. Construction sets the defaults (the developer key from the packaged key
// settings) and then fills the record from the "appsflyer_conf" text (ConfigureRecord: an empty text keeps
// the defaults, a member the text leaves out becomes empty or false). Construction fails with
// MissingResourceError when a text is not packaged and with FormatError when one is not a JSON object.
// Nothing in this build constructs it.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "tsdk/ads/ConfigureRecord.h"

namespace TSDK {

class AppsFlyerConfigureData final : public ConfigureRecord<AppsFlyerConfigureData> {
  public:
    static constexpr const char* kResource = "appsflyer_conf";

    AppsFlyerConfigureData();

    std::string DevKey;
    std::string IOSAppID;
    bool ApplyToPrefab = true;

    void Reflect(engine::FieldVisitor& v);
};

}  // namespace TSDK
