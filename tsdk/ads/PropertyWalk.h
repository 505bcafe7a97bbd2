#pragma once
// Walks a configuration record's one field list (its Reflect) for name-based access: the properties in
// order with their value types, the value of one property by exact name, or every field set back to empty
// text, false and the enumeration's first value. Records hold texts, bools and BannerPosition values only;
// a field of any other type is a programming error (std::logic_error).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "tsdk/ads/PropertyInfo.h"
#include "tsdk/ads/PropertyValue.h"

namespace TSDK {

class PropertyWalk final : public engine::FieldVisitor {
  public:
    enum class Mode { List, Find, Clear };

    // `wanted` names the property Mode::Find looks for.
    explicit PropertyWalk(Mode mode, std::string_view wanted = {}) : mode_(mode), wanted_(wanted) {}

    const std::vector<PropertyInfo>& Properties() const { return properties_; }
    // Empty when no property has the wanted name.
    const PropertyValue& Found() const { return found_; }

    void Value(std::string_view name, bool& value) override;
    void Value(std::string_view name, std::string& value) override;
    void EnumValue(std::string_view name, int& value, const std::type_info& type) override;

    void Value(std::string_view name, int& value) override;
    void Value(std::string_view name, std::int64_t& value) override;
    void Value(std::string_view name, float& value) override;
    void Value(std::string_view name, double& value) override;
    void Value(std::string_view name, engine::Vec2& value) override;
    void Value(std::string_view name, engine::Vec3& value) override;
    void Value(std::string_view name, engine::Color32& value) override;
    void Reference(std::string_view name, engine::RefSlot& slot) override;
    bool BeginRecord(std::string_view name) override;
    void EndRecord() override {}
    std::optional<std::size_t> BeginArray(std::string_view name, std::size_t currentSize) override;
    void EndArray() override {}

  private:
    template <class T>
    void Visit(std::string_view name, T& value, PropertyType type);
    [[noreturn]] static void Unsupported(std::string_view name);

    Mode mode_;
    std::string wanted_;
    std::vector<PropertyInfo> properties_;
    PropertyValue found_;
};

}  // namespace TSDK
