#pragma once
// The IronSource adapter's settings. Construction sets the defaults (keys from the packaged key settings, a
// banner at the bottom) and then fills the record from the "ironsource_conf" text: an empty text keeps the
// defaults; otherwise every property takes the text's value, and one the text leaves out becomes empty, false
// or Top. Construction fails with MissingResourceError when a text is not packaged and with FormatError when
// one is not a JSON object.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tsdk/ads/BannerPosition.h"
#include "tsdk/ads/IConfigureData.h"
#include "tsdk/ads/ReflectionUtils.h"

namespace TSDK {

class IronSourceConfigureData final : public IConfigureData {
  public:
    static constexpr const char* kResource = "ironsource_conf";

    IronSourceConfigureData();

    std::string AndroidKey;
    std::string IOSKey;
    std::string AndroidAdmobAppID;
    std::string IOSAdmobAppID;
    bool UseBanner = true;
    TSDK::BannerPosition BannerPosition = TSDK::BannerPosition::Bottom;

    void BindData() override;
    void StoreData() override {}
    std::vector<PropertyInfo> GetProperties() const override;
    PropertyValue GetPropertyValue(std::string_view propertyName) const override;

    static std::span<const ReflectionUtils::Property<IronSourceConfigureData>> Properties();
};

}  // namespace TSDK
