#pragma once
// Lets template data bind a control to a component's handler. Each handler is an event operation named
// "<registered type name>.<Handler>" ("DemoView2.Next"); applied to a scene object it runs the handler on the
// object's first component of that type:
//   "onClick": {"calls": [{"target": ".", "operation": "DemoView2.Next"}]}
// Usage (in a module's registration function, after the type itself is registered):
//   VyrControlBinding::Add<DemoView2>(types, "Next", &DemoView2::Next);
// Operations are process-wide; adding one again replaces it. Main thread only.

#include <string>
#include <string_view>

#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventList.h"

class VyrControlBinding {
  public:
    // The operation's name for `handler` of T; MissingResourceError when T is not registered.
    template <class T>
    static std::string OperationName(const engine::TypeRegistry& types, std::string_view handler) {
        return types.NameOf<T>() + "." + std::string(handler);
    }

    template <class T>
    static void Add(const engine::TypeRegistry& types, std::string_view handler, void (T::*method)()) {
        const std::string name = OperationName<T>(types, handler);
        engine::EventList::RegisterOperation(
            name, [name, method](engine::SceneObject& target, const std::string&) {
                T* component = target.GetComponent<T>();
                if (!component)
                    throw engine::NullReferenceError("'" + target.GetPath() + "' has nothing to run " + name +
                                                     " on");
                (component->*method)();
            });
    }
};
