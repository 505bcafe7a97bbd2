#pragma once
// Builds scene-object trees from their JSON form (templates and scenes) and captures live trees in the same
// form, so that instantiating a template and cloning a live tree are one mechanism. docs/templates.md has the
// format. While a tree is built its root is inactive, so no lifecycle hook sees a half-made tree; the root
// takes its own active flag last, which runs the creation steps of the tree's active part in pre-order.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Runtime;
class SceneObject;
class Transform;
class TypeRegistry;

class TreeBuilder {
  public:
    // The deepest nesting of "children" a tree may have (a root alone is depth 1). Building and every later
    // walk of a tree recurse once per level: a deeper text is refused with a FormatError before any object
    // is made, rather than running out of stack.
    static constexpr std::size_t kMaxDepth = 256;

    explicit TreeBuilder(Runtime& runtime) : runtime_(runtime) {}

    // One tree under `parent`; `externals` are the objects that {"external": i} references name.
    SceneObject& Build(const nlohmann::json& tree, Transform* parent, const std::vector<Object*>& externals,
                       std::string_view source);
    // A scene's roots ({"roots": [...]}); references are paths from the scene top ("Root/Child").
    std::vector<SceneObject*> BuildScene(const nlohmann::json& scene, std::string_view source);

    // The JSON form of a live tree; references that leave the tree are appended to `externals`. Objects below
    // the root that are not saved (HideFlags::DontSave) are left out with their subtrees, and references to
    // them are external too.
    static nlohmann::json Capture(const SceneObject& root, const TypeRegistry& types,
                                  std::vector<Object*>& externals);

  private:
    struct PendingFields {
        Object* target;  // a component
        const nlohmann::json* fields;
    };
    // FormatError when `tree` nests deeper than kMaxDepth.
    void RequireDepth(const nlohmann::json& tree) const;
    SceneObject& Create(const nlohmann::json& node, Transform* parent, std::vector<PendingFields>& pending);
    void ReadFields(std::vector<PendingFields>& pending, const std::vector<SceneObject*>& tops,
                    bool sceneMode, const std::vector<Object*>& externals);

    Runtime& runtime_;
    std::string source_;
};

}  // namespace engine
