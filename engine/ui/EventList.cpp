/*
 * Runs the bound listeners and then the calls written as data. A call's operation name is looked
 * up in one table shared by the whole process, and only when its turn comes, so an operation
 * registered by an earlier listener is already found. The component operations resolve a type name
 * through the runtime's type registry.
 */
#include "engine/ui/EventList.h"

#include <map>
#include <typeindex>

#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// Compares the exact dynamic type, so a component of a derived class is not found under its base's
// name. Both failures throw, which is why the operations use the result without a null check.
Component* FindComponentOfType(SceneObject& target, const std::string& typeName) {
    const TypeInfo* info = Runtime::Current().Types().Find(typeName);
    if (!info)
        throw ArgumentError("no component type '" + typeName + "'");
    for (const auto& c : target.Components()) {
        Component& component = *c;
        if (component.IsAlive() && std::type_index(typeid(component)) == info->type)
            return &component;
    }
    throw NullReferenceError("'" + target.GetPath() + "' has no " + typeName);
}

std::map<std::string, EventList::Operation, std::less<>>& Operations() {
    // Built on first use, so registration does not depend on static initialisation order. The
    // transparent comparator lets HasOperation search with a string_view.
    static std::map<std::string, EventList::Operation, std::less<>> operations{
        {"Activate", [](SceneObject& o, const std::string&) { o.SetActive(true); }},
        {"Deactivate", [](SceneObject& o, const std::string&) { o.SetActive(false); }},
        {"ToggleActive", [](SceneObject& o, const std::string&) { o.SetActive(!o.IsActiveSelf()); }},
        {"EnableComponent",
         [](SceneObject& o, const std::string& type) { FindComponentOfType(o, type)->SetEnabled(true); }},
        {"DisableComponent",
         [](SceneObject& o, const std::string& type) { FindComponentOfType(o, type)->SetEnabled(false); }},
    };
    return operations;
}

void RunGuarded(const std::function<void()>& action) {
    if (Runtime::HasCurrent()) {
        Runtime::Current().Guard(action);
    } else {
        // With no runtime there is no callback boundary: an exception leaves Invoke and the
        // remaining listeners are skipped.
        action();
    }
}

}  // namespace

int EventList::AddListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    // The counter never goes back, not even after RemoveAllListeners, so an old id cannot remove a
    // newer listener.
    return nextId_++;
}

void EventList::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void EventList::Invoke() {
    // Copies, so that a listener may change the list (or destroy its owner) while it runs.
    const auto listeners = listeners_;
    // Taken before the first listener runs: one added during the run waits for the next Invoke,
    // and one removed during it still runs this time.
    const auto dataCalls = calls;
    for (const auto& entry : listeners)
        RunGuarded(entry.listener);
    for (const auto& call : dataCalls) {
        RunGuarded([&call] {
            auto& ops = Operations();
            auto it = ops.find(call.operation);
            if (it == ops.end())
                throw ArgumentError("no event operation '" + call.operation + "'");
            if (!call.target)
                throw NullReferenceError("the target of event operation '" + call.operation + "' is missing");
            it->second(*call.target, call.argument);
        });
    }
}

void EventList::RegisterOperation(std::string name, Operation operation) {
    Operations()[std::move(name)] = std::move(operation);
}

bool EventList::HasOperation(std::string_view name) {
    return Operations().contains(name);
}

}  // namespace engine
