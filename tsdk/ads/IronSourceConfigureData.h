#pragma once
// The IronSource adapter's settings. Construction sets the defaults (keys from the packaged key settings, a
// banner at the bottom) and then fills the record from the "ironsource_conf" text (ConfigureRecord: an empty
// text keeps the defaults, a member the text leaves out becomes empty, false or Top). Construction fails
// with MissingResourceError when a text is not packaged and with FormatError when one is not a JSON object.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "tsdk/ads/BannerPosition.h"
#include "tsdk/ads/ConfigureRecord.h"

namespace TSDK {

class IronSourceConfigureData final : public ConfigureRecord<IronSourceConfigureData> {
  public:
    static constexpr const char* kResource = "ironsource_conf";

    IronSourceConfigureData();

    std::string AndroidKey;
    std::string IOSKey;
    std::string AndroidAdmobAppID;
    std::string IOSAdmobAppID;
    bool UseBanner = true;
    TSDK::BannerPosition BannerPosition = TSDK::BannerPosition::Bottom;

    void Reflect(engine::FieldVisitor& v);
};

}  // namespace TSDK
