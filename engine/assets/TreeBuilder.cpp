/*
 * Turns JSON trees into live scene objects and captures live objects back into such trees. Build
 * and BuildScene work in passes: check the depth, create the objects with their roots inactive,
 * read the component fields, then set the roots' active flags. Create queues component fields
 * instead of reading them, so that ReadFields can resolve references to objects made later. The
 * queue points into the JSON, which has to stay alive until that pass ends. Capture writes
 * references inside the tree as child indices and others as positions in an externals list, which
 * Build needs back in the same order.
 */
#include "engine/assets/TreeBuilder.h"

#include <algorithm>
#include <utility>

#include "engine/assets/JsonRecordReader.h"
#include "engine/assets/JsonRecordWriter.h"
#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/Runtime.h"

namespace engine {

using nlohmann::json;

namespace {

// An absent member and one of another JSON kind both give the fallback.
std::string StringOr(const json& node, const char* key, std::string fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool BoolOr(const json& node, const char* key, bool fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Returns a reference into `node` or to a shared static array, never a temporary, so callers may
// keep pointers to the elements while the JSON lives.
const json& ArrayOrEmpty(const json& node, const char* key) {
    static const json empty = json::array();
    auto it = node.find(key);
    return it != node.end() && it->is_array() ? *it : empty;
}

bool IsSaved(const SceneObject& object) {
    return !HasFlag(object.GetHideFlags(), HideFlags::DontSave);
}

// The position of `t` among the children that a capture keeps.
int SavedSiblingIndex(const Transform& t) {
    // The caller has checked that there is a parent. With children A, B and C where B is not
    // saved, C gets 1, its place once B is left out.
    const Transform* parent = t.GetParent();
    int index = 0;
    for (int i = 0; i < parent->ChildCount() && parent->GetChild(i) != &t; ++i)
        index += IsSaved(parent->GetChild(i)->GetSceneObject()) ? 1 : 0;
    return index;
}

// Child indices of the captured tree from `root` down to `target`; empty optional when target is outside
// root's tree or in a part of it that is not saved.
std::optional<std::vector<int>> IndexPath(const Transform& root, const Transform& target) {
    std::vector<int> path;
    // Walks upward, so the indices are collected deepest first and reversed on return: for the
    // second child of root's first child it collects 1, 0 and returns [0, 1]. The root itself
    // gives an empty list, whatever its own hide flags.
    for (const Transform* t = &target; t; t = t->GetParent()) {
        if (t == &root)
            return std::vector<int>(path.rbegin(), path.rend());
        if (!t->GetParent() || !IsSaved(t->GetSceneObject()))
            return std::nullopt;
        path.push_back(SavedSiblingIndex(*t));
    }
    return std::nullopt;
}

int ComponentIndex(const SceneObject& owner, const Object& component) {
    const auto& list = owner.Components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &component)
            return static_cast<int>(i);
    }
    return -1;
}

// Levels of "children" under and including `root`, counted without recursion so any text can be measured;
// stops counting once past `limit`.
std::size_t TreeDepth(const json& root, std::size_t limit) {
    // The root is level 1, so a root, child and grandchild give 3. The result goes no higher than
    // limit + 1, which is enough to refuse the tree.
    std::size_t deepest = 0;
    std::vector<std::pair<const json*, std::size_t>> open{{&root, 1}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        if (deepest > limit)
            break;
        for (const json& child : ArrayOrEmpty(*node, "children")) {
            if (child.is_object())
                open.emplace_back(&child, depth + 1);
        }
    }
    return deepest;
}

}  // namespace

// Create recurses once per level, so the depth is checked here before any object exists. A tree of
// exactly kMaxDepth levels passes.
void TreeBuilder::RequireDepth(const json& tree) const {
    if (TreeDepth(tree, kMaxDepth) > kMaxDepth) {
        throw FormatError(source_ + ": the tree nests deeper than " + std::to_string(kMaxDepth) + " levels");
    }
}

SceneObject& TreeBuilder::Create(const json& node, Transform* parent, std::vector<PendingFields>& pending) {
    SceneObject& object = runtime_.CreateSceneObject(StringOr(node, "name", "SceneObject"));
    // Inactive while it is made; the caller gives roots their real flag at the end.
    object.SetActive(false);
    if (parent)
        object.GetTransform().SetParent(parent, false);
    if (auto it = node.find("transform"); it != node.end() && it->is_object()) {
        JsonRecordReader reader(*it);
        object.GetTransform().Reflect(reader);
    }
    for (const json& entry : ArrayOrEmpty(node, "components")) {
        const std::string type = entry.is_object() ? StringOr(entry, "type", "") : "";
        const TypeInfo* info = runtime_.Types().Find(type);
        // A component that cannot be made is reported and left out; the rest of the tree is still
        // built.
        if (!info || !info->addTo) {
            runtime_.ReportError("MissingResourceError: " + source_ + ": no component type '" + type +
                                 "' (on '" + object.GetName() + "')");
            continue;
        }
        Component& component = info->addTo(object);
        if (!BoolOr(entry, "enabled", true))
            component.SetEnabled(false);
        if (auto f = entry.find("fields"); f != entry.end() && f->is_object())
            pending.push_back({&component, &*f});
    }
    for (const json& child : ArrayOrEmpty(node, "children")) {
        if (!child.is_object())
            continue;
        SceneObject& made = Create(child, &object.GetTransform(), pending);
        // `object` is still inactive here, since its own flag is set by the caller after this call
        // returns.
        made.SetActive(BoolOr(child, "active", true));
    }
    return object;
}

// `tops` must hold at least one object, because index lookups, and name lookups outside scene
// mode, start at its front.
void TreeBuilder::ReadFields(std::vector<PendingFields>& pending, const std::vector<SceneObject*>& tops,
                             bool sceneMode, const std::vector<Object*>& externals) {
    auto findByName = [&](const std::string& path) -> SceneObject* {
        if (!sceneMode) {
            Transform* t = tops.front()->GetTransform().Find(path);
            return t ? &t->GetSceneObject() : nullptr;
        }
        // In a scene the first piece of the path is a root's name: "A/B/C" looks for "B/C" under
        // A. Roots may share a name, so the search goes on to the next one when a root lacks the
        // path.
        const std::string first = path.substr(0, path.find('/'));
        const std::string rest = first.size() < path.size() ? path.substr(first.size() + 1) : "";
        for (SceneObject* top : tops) {
            if (top->GetName() != first)
                continue;
            Transform* t = top->GetTransform().Find(rest);
            if (t)
                return &t->GetSceneObject();
        }
        return nullptr;
    };
    // An empty list gives the first top itself; a step that is no integer, or a null child, gives
    // nullptr.
    auto findByIndices = [&](const json& indices) -> SceneObject* {
        Transform* t = &tops.front()->GetTransform();
        for (const json& i : indices) {
            if (!i.is_number_integer() || !t)
                return nullptr;
            t = t->GetChild(i.get<int>());
        }
        return t ? &t->GetSceneObject() : nullptr;
    };

    auto resolve = [&](const json& value, RefSlot& slot, std::string_view field) {
        Object* target = nullptr;
        bool named = false;
        // A JSON null clears the slot without a warning, unlike a name that finds nothing.
        if (value.is_null()) {
            slot.Set(nullptr);
            return;
        }
        if (value.is_string()) {
            const std::string path = value.get<std::string>();
            named = true;
            if (slot.Kind() == RefKind::Asset) {
                target = runtime_.GetResources().Load(path);
            } else {
                target = findByName(path);
            }
        } else if (value.is_object()) {
            // A value such as -1 or 1.5 is not an unsigned number and falls through to "indices";
            // an index past the list gives nullptr and so the warning below.
            if (auto e = value.find("external"); e != value.end() && e->is_number_unsigned()) {
                const auto index = e->get<std::size_t>();
                target = index < externals.size() ? externals[index] : nullptr;
            } else if (auto p = value.find("indices"); p != value.end() && p->is_array()) {
                SceneObject* owner = findByIndices(*p);
                // Without a "component" member the reference means the scene object itself.
                target = owner;
                if (auto c = value.find("component"); owner && c != value.end() && c->is_number_integer()) {
                    const int k = c->get<int>();
                    const auto& list = owner->Components();
                    target = k >= 0 && k < static_cast<int>(list.size()) ? list[static_cast<size_t>(k)].get()
                                                                         : nullptr;
                }
            }
        }
        // A null target does not reach Set, so the slot keeps what it held.
        if (!target || !slot.Set(target)) {
            runtime_.GetLog().Warning(source_ + ": the field '" + std::string(field) +
                                      "' names nothing that fits" +
                                      (named ? " ('" + value.get<std::string>() + "')" : std::string()));
        }
    };

    for (const PendingFields& p : pending) {
        JsonRecordReader reader(*p.fields, resolve);
        static_cast<Component*>(p.target)->Reflect(reader);
    }
}

SceneObject& TreeBuilder::Build(const json& tree, Transform* parent, const std::vector<Object*>& externals,
                                std::string_view source) {
    source_ = std::string(source);
    if (!tree.is_object())
        throw FormatError(source_ + ": a tree must be a JSON object");
    RequireDepth(tree);
    std::vector<PendingFields> pending;
    SceneObject& root = Create(tree, parent, pending);
    ReadFields(pending, {&root}, false, externals);
    // The root stays inactive until the queued fields have been read.
    root.SetActive(BoolOr(tree, "active", true));
    return root;
}

std::vector<SceneObject*> TreeBuilder::BuildScene(const json& scene, std::string_view source) {
    source_ = std::string(source);
    if (!scene.is_object())
        throw FormatError(source_ + ": a scene must be a JSON object");
    // Every root is checked before the first is created, so a second tree that is too deep leaves
    // no half-built scene.
    for (const json& node : ArrayOrEmpty(scene, "roots")) {
        if (node.is_object())
            RequireDepth(node);
    }
    std::vector<PendingFields> pending;
    std::vector<SceneObject*> roots;
    for (const json& node : ArrayOrEmpty(scene, "roots")) {
        if (node.is_object())
            roots.push_back(&Create(node, nullptr, pending));
    }
    // One pass over all the roots, so that a field in the first can name an object in the last.
    if (!roots.empty())
        ReadFields(pending, roots, true, {});
    const json& nodes = ArrayOrEmpty(scene, "roots");
    // Counts only the nodes that are objects, as `roots` does: with [{...}, 5, {...}] the third
    // node belongs to roots[1].
    std::size_t r = 0;
    for (const json& node : nodes) {
        if (!node.is_object())
            continue;
        SceneObject* root = roots[r++];
        if (BoolOr(node, "keep", false))
            runtime_.KeepAcrossLoads(*root);
        root->SetActive(BoolOr(node, "active", true));
    }
    return roots;
}

// `externals` is appended to, not cleared: with two entries already there, the first outside
// object becomes {"external": 2}. An object referred to twice gets two entries. The root is
// captured even if it is marked DontSave.
json TreeBuilder::Capture(const SceneObject& root, const TypeRegistry& types,
                          std::vector<Object*>& externals) {
    const Transform& top = root.GetTransform();
    auto writeRef = [&](RefSlot& slot) -> json {
        Object* object = slot.Get();
        if (!object)
            return nullptr;
        const SceneObject* owner = dynamic_cast<SceneObject*>(object);
        if (auto* component = dynamic_cast<Component*>(object))
            owner = &component->GetSceneObject();
        if (owner) {
            if (auto indices = IndexPath(top, owner->GetTransform())) {
                json ref = {{"indices", *indices}};
                if (owner != object)
                    ref["component"] = ComponentIndex(*owner, *object);
                return ref;
            }
        }
        externals.push_back(object);
        return {{"external", externals.size() - 1}};
    };

    std::function<json(const SceneObject&)> capture = [&](const SceneObject& o) {
        json node = {{"name", o.GetName()}, {"active", o.IsActiveSelf()}};
        node["transform"] = JsonRecordWriter::Write(o.GetTransform(), writeRef);
        json components = json::array();
        for (const auto& c : o.Components()) {
            if (c.get() == &o.GetTransform() || !c->IsAlive())
                continue;
            components.push_back({{"type", types.NameOf(*c)},
                                  {"enabled", c->IsEnabled()},
                                  {"fields", JsonRecordWriter::Write(*c, writeRef)}});
        }
        node["components"] = std::move(components);
        json children = json::array();
        const Transform& t = o.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) {
            // Has to leave out the same children as SavedSiblingIndex, or the indices in
            // references would point at the wrong ones.
            if (const SceneObject& child = t.GetChild(i)->GetSceneObject(); IsSaved(child))
                children.push_back(capture(child));
        }
        node["children"] = std::move(children);
        return node;
    };
    return capture(root);
}

}  // namespace engine
