#pragma once
#include <string>

#include "engine/core/Asset.h"

namespace engine {

// A packaged text (.json, .txt): configuration texts, language files, chat sentences.
class TextAsset : public Asset {
  public:
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& GetText() const { return text_; }

  private:
    std::string text_;
};

}  // namespace engine
