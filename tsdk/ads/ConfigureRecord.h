#pragma once
// The shared part of the configuration records: R lists its properties once, in
//   void Reflect(engine::FieldVisitor& v);
// names its text resource in R::kResource, and sets its defaults in its constructor before calling
// BindData. From that one list:
// - BindData reads the packaged text straight into the record: an empty text keeps the defaults; otherwise
//   every property takes the text's member of the same name, and one the text leaves out becomes empty,
//   false or Top. MissingResourceError when the text is not packaged, FormatError when it is not a JSON
//   object or a member has the wrong type; the record is unchanged then.
// - GetProperties and GetPropertyValue answer by exact name (ReflectionUtils).
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "tsdk/ads/ConfigureText.h"
#include "tsdk/ads/IConfigureData.h"
#include "tsdk/ads/ReflectionUtils.h"

namespace TSDK {

template <class R>
class ConfigureRecord : public IConfigureData {
  public:
    void BindData() override {
        const std::string text = ConfigureText::Load(R::kResource);
        if (text.empty())
            return;
        R& self = static_cast<R&>(*this);
        // Read into a copy, so that a refused text leaves the record as it was.
        R read = self;
        ReflectionUtils::Clear(read);
        ConfigureText::Read(R::kResource, text, read);
        self = std::move(read);
    }
    void StoreData() override {}
    std::vector<PropertyInfo> GetProperties() const override {
        return ReflectionUtils::GetProperties(static_cast<const R&>(*this));
    }
    PropertyValue GetPropertyValue(std::string_view propertyName) const override {
        return ReflectionUtils::GetPropertyValue(static_cast<const R&>(*this), propertyName);
    }
};

}  // namespace TSDK
