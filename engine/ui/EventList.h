#pragma once
// A list of listeners to run when something happens (a button's onClick), usable as a component field.
// Two kinds: listeners bound in code (AddListener; not part of the data, so never copied with a clone) and
// calls written in template data (`calls`: target path + operation name + argument), e.g.
//   "onClick": {"calls": [{"target": "Panel/Popup", "operation": "Activate"}]}
// Built-in operations: "Activate", "Deactivate", "ToggleActive" (the target scene object), "EnableComponent",
// "DisableComponent" (argument: the component's registered type name, e.g. "engine.Image"). Other layers add
// theirs with RegisterOperation (audio: play / stop). Invoke runs code listeners first, then calls, in order;
// each runs at its own callback boundary, so one that fails is logged and the rest still run.
// Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/ui/EventCall.h"

namespace engine {

class EventList {
  public:
    using Listener = std::function<void()>;
    using Operation = std::function<void(SceneObject& target, const std::string& argument)>;

    std::vector<EventCall> calls;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    void Invoke();

    // Adds or replaces a named operation, process-wide.
    static void RegisterOperation(std::string name, Operation operation);
    static bool HasOperation(std::string_view name);

    void Reflect(FieldVisitor& v) { v.Field("calls", calls); }

  private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
