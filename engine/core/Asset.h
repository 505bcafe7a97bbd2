#pragma once
// Base of packaged resources (templates, texts, data assets, sprites, clips, fonts). Assets are loaded once
// per path and live for the whole run, so their identity number is stable.

#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object {
  public:
    // The resource path it was loaded from ("Views/JOVHomeView"), empty for assets made in code.
    const std::string& GetPath() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    // The short name: the last piece of the path.
    std::string GetName() const;

  private:
    std::string path_;
};

}  // namespace engine
