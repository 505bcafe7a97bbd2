#pragma once
// A configuration record of an ad network or the attribution SDK. Records start from built-in defaults and
// fill themselves from a packaged JSON text when constructed; adapters read single values by exact property
// name, so they depend on the names only. Main thread only.

#include <string_view>
#include <vector>

#include "tsdk/ads/PropertyInfo.h"
#include "tsdk/ads/PropertyValue.h"

namespace TSDK {

class IConfigureData {
  public:
    virtual ~IConfigureData() = default;

    // Fills the record from its text resource (see the records for the rules).
    virtual void BindData() = 0;
    // Writes the record back; no record of this build writes anything.
    virtual void StoreData() = 0;
    // The record's public properties, in declaration order.
    virtual std::vector<PropertyInfo> GetProperties() const = 0;
    // The current value of the property of exactly that name (case included); empty when there is none.
    virtual PropertyValue GetPropertyValue(std::string_view propertyName) const = 0;
};

}  // namespace TSDK
