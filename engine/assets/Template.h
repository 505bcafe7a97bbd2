#pragma once
// A template: an object tree kept as data, instantiated with Runtime::Instantiate. Stored as
// "<path>.template.json" (one tree) and "<path>.scene.json" (a scene: {"roots": [tree, ...]}). The format is
// in docs/templates.md.

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"

namespace engine {

class Template : public Asset {
  public:
    Template(nlohmann::json tree, bool isScene) : tree_(std::move(tree)), isScene_(isScene) {}
    const nlohmann::json& GetTree() const { return tree_; }
    bool IsScene() const { return isScene_; }

  private:
    nlohmann::json tree_;
    bool isScene_;
};

}  // namespace engine
