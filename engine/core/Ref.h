#pragma once
// Ref<T>: a weak handle to a runtime object.
// Usage:
//   Ref<Button> button = sceneObject.GetComponent<Button>();
//   if (button) button->onClick.Add(...);   // the alive test
//   button->interactable = false;           // throws NullReferenceError when absent
// A Ref is absent when it is empty or when its object has been destroyed. It never keeps the object alive.

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Error.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), anchor_(object ? object->GetAnchor() : nullptr) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The alive test.
    explicit operator bool() const { return anchor_ && anchor_->object != nullptr; }
    T* Get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    // Same object (two absent refs are equal; a destroyed object equals an empty ref).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(std::nullptr_t) const { return !*this; }

    void Reset() {
        ptr_ = nullptr;
        anchor_.reset();
    }

  private:
    T& Checked() const {
        if (!*this) {
            throw NullReferenceError(std::string("the ") + (anchor_ ? "destroyed " : "empty ") +
                                     "reference was used");
        }
        return *ptr_;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<Anchor> anchor_;
};

// Checked conversion: absent when `from` is absent or not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& from) {
    return Ref<U>(dynamic_cast<U*>(from.Get()));
}

}  // namespace engine
