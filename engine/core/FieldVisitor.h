#pragma once
// The one list of a type's inspector fields. Each component or record type writes
//   void Reflect(FieldVisitor& v) { v.Field("timer", timer); v.Field("startBtn", startBtn); }
// and every visitor (the JSON record reader and writer, the template builder, the cloner) walks that list.
// Supported field types: bool, int, int64, float, double, std::string, Vec2, Vec3, Color32, enumerations (as
// numbers), Ref<T> to scene objects, components or assets, std::vector of any of these, and nested records
// (any type with a Reflect(FieldVisitor&) member).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color32.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

enum class RefKind { SceneObject, Component, Asset };

// A type-erased view of one Ref<T> field.
class RefSlot {
  public:
    virtual ~RefSlot() = default;
    virtual Object* Get() const = 0;
    // Stores `object`, turned into what the slot holds (a scene object's component of the slot's type, or a
    // component's scene object). Returns false and stores nothing when it does not fit; nullptr empties the
    // slot.
    virtual bool Set(Object* object) = 0;
    virtual RefKind Kind() const = 0;
    virtual const std::type_info& Type() const = 0;
};

class SceneObject;
class Component;

// Turns `object` into something that `fits`: itself, one of a scene object's components, or a component's
// scene object. nullptr when nothing fits.
Object* ConvertForSlot(Object* object, bool (*fits)(Object*));

template <class T>
class RefSlotFor final : public RefSlot {
  public:
    explicit RefSlotFor(Ref<T>& ref) : ref_(ref) {}
    Object* Get() const override { return ref_.Get(); }
    bool Set(Object* object) override {
        if (!object) {
            ref_ = nullptr;
            return true;
        }
        Object* converted = ConvertForSlot(object, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
        if (!converted)
            return false;
        ref_ = Ref<T>(dynamic_cast<T*>(converted));
        return true;
    }
    RefKind Kind() const override {
        if constexpr (std::is_base_of_v<Asset, T>) {
            return RefKind::Asset;
        } else if constexpr (std::is_same_v<T, SceneObject>) {
            return RefKind::SceneObject;
        } else {
            return RefKind::Component;
        }
    }
    const std::type_info& Type() const override { return typeid(T); }

  private:
    Ref<T>& ref_;
};

template <class T>
concept Reflectable = requires(T t, class FieldVisitor& v) {
    t.Reflect(v);
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void Value(std::string_view name, bool& value) = 0;
    virtual void Value(std::string_view name, int& value) = 0;
    virtual void Value(std::string_view name, std::int64_t& value) = 0;
    virtual void Value(std::string_view name, float& value) = 0;
    virtual void Value(std::string_view name, double& value) = 0;
    virtual void Value(std::string_view name, std::string& value) = 0;
    virtual void Value(std::string_view name, Vec2& value) = 0;
    virtual void Value(std::string_view name, Vec3& value) = 0;
    virtual void Value(std::string_view name, Color32& value) = 0;
    virtual void Reference(std::string_view name, RefSlot& slot) = 0;
    // An enumeration field, as its number; `type` tells a visitor that cares which enumeration it is.
    virtual void EnumValue(std::string_view name, int& value, const std::type_info& type) {
        (void)type;
        Value(name, value);
    }
    // False skips the record (the reader found no such member).
    virtual bool BeginRecord(std::string_view name) = 0;
    virtual void EndRecord() = 0;
    // The element count to visit (the container is resized to it first); nullopt skips the array.
    virtual std::optional<std::size_t> BeginArray(std::string_view name, std::size_t currentSize) = 0;
    virtual void EndArray() = 0;

    template <class T>
    void Field(std::string_view name, T& value) {
        if constexpr (std::is_enum_v<T>) {
            int number = static_cast<int>(value);
            EnumValue(name, number, typeid(T));
            value = static_cast<T>(number);
        } else if constexpr (IsRef<T>::value) {
            RefSlotFor slot(value);
            Reference(name, slot);
        } else if constexpr (IsVector<T>::value) {
            if (auto count = BeginArray(name, value.size())) {
                value.resize(*count);
                for (auto& element : value)
                    Field("", element);
                EndArray();
            }
        } else if constexpr (Reflectable<T>) {
            if (BeginRecord(name)) {
                value.Reflect(*this);
                EndRecord();
            }
        } else {
            Value(name, value);
        }
    }
};

}  // namespace engine
