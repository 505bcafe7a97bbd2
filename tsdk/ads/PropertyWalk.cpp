/*
 * Treats each field that a record's Reflect reports according to the mode: note its name and type,
 * copy out its value, or reset it. Bools and texts go straight to the shared Visit, a
 * BannerPosition passes through an int, and the remaining kinds of value throw. Results stay in
 * the object, so each walk needs a fresh one.
 */
#include "tsdk/ads/PropertyWalk.h"

#include <stdexcept>

#include "tsdk/ads/BannerPosition.h"

namespace TSDK {

template <class T>
void PropertyWalk::Visit(std::string_view name, T& value, PropertyType type) {
    switch (mode_) {
        case Mode::List:
            properties_.push_back({std::string(name), type});
            break;
        case Mode::Find:
            // The monostate test keeps the first match should a name be reported twice.
            if (name == wanted_ && std::holds_alternative<std::monostate>(found_))
                found_ = value;
            break;
        case Mode::Clear:
            value = T{};
            break;
    }
}

void PropertyWalk::Value(std::string_view name, bool& value) {
    Visit(name, value, PropertyType::Bool);
}

void PropertyWalk::Value(std::string_view name, std::string& value) {
    Visit(name, value, PropertyType::Text);
}

void PropertyWalk::EnumValue(std::string_view name, int& value, const std::type_info& type) {
    // Checked before the cast, since the int of another enumeration would pass for a banner
    // position.
    if (type != typeid(BannerPosition))
        Unsupported(name);
    // Visit gets a typed copy, so that Find stores a BannerPosition and not an int. Writing it
    // back carries a Clear into the record; in the other modes it restores the same number.
    auto position = static_cast<BannerPosition>(value);
    Visit(name, position, PropertyType::BannerPosition);
    value = static_cast<int>(position);
}

void PropertyWalk::Unsupported(std::string_view name) {
    throw std::logic_error("the configuration field '" + std::string(name) +
                           "' is not a text, a bool or a banner position");
}

void PropertyWalk::Value(std::string_view name, int&) {
    Unsupported(name);
}
void PropertyWalk::Value(std::string_view name, std::int64_t&) {
    Unsupported(name);
}
void PropertyWalk::Value(std::string_view name, float&) {
    Unsupported(name);
}
void PropertyWalk::Value(std::string_view name, double&) {
    Unsupported(name);
}
void PropertyWalk::Value(std::string_view name, engine::Vec2&) {
    Unsupported(name);
}
void PropertyWalk::Value(std::string_view name, engine::Vec3&) {
    Unsupported(name);
}
void PropertyWalk::Value(std::string_view name, engine::Color32&) {
    Unsupported(name);
}
void PropertyWalk::Reference(std::string_view name, engine::RefSlot&) {
    Unsupported(name);
}
// Unsupported never returns, so no result is needed here or in BeginArray.
bool PropertyWalk::BeginRecord(std::string_view name) {
    Unsupported(name);
}
std::optional<std::size_t> PropertyWalk::BeginArray(std::string_view name, std::size_t) {
    Unsupported(name);
}

}  // namespace TSDK
