#pragma once
// The attribution SDK's settings. Construction sets the defaults (the developer key from the packaged key
// settings) and then fills the record from the "appsflyer_conf" text: an empty text keeps the defaults;
// otherwise every property takes the text's value, and one the text leaves out becomes empty or false.
// Construction fails with MissingResourceError when a text is not packaged and with FormatError when one is
// not a JSON object. Nothing in this build constructs it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tsdk/ads/IConfigureData.h"
#include "tsdk/ads/ReflectionUtils.h"

namespace TSDK {

class AppsFlyerConfigureData final : public IConfigureData {
  public:
    static constexpr const char* kResource = "appsflyer_conf";

    AppsFlyerConfigureData();

    std::string DevKey;
    std::string IOSAppID;
    bool ApplyToPrefab = true;

    void BindData() override;
    void StoreData() override {}
    std::vector<PropertyInfo> GetProperties() const override;
    PropertyValue GetPropertyValue(std::string_view propertyName) const override;

    static std::span<const ReflectionUtils::Property<AppsFlyerConfigureData>> Properties();
};

}  // namespace TSDK
