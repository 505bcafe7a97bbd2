#pragma once
#include "engine/core/Asset.h"
#include "engine/core/FieldVisitor.h"

namespace engine {

// Base of data assets: records with fields set in the editor, stored as "<path>.data.json":
//   {"type": "<registered full type name>", "fields": { ... }}
class DataAsset : public Asset {
  public:
    virtual void Reflect(FieldVisitor&) {}
};

}  // namespace engine
