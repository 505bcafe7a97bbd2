#pragma once
// The chat's sprite table: the sprites of spriteObjArray (an inspector field) by their names, the last piece
// of their resource paths ("Quirra" for "Quirra", "avtar" for "Sprites/avtar"). Get finds the table by
// searching the scene the first time, and again only once the cached one is gone. Main thread only.
// Usage:
//   image.sprite = ResManager::Get()->GetSpriteByName("avtar");

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

class ResManager : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Sprite>> spriteObjArray;

    static inline engine::Ref<ResManager> instance;
    std::unordered_map<std::string, engine::Ref<engine::Sprite>> spriteObjDict;

    // The cached table; when it is gone, the first one on an active scene object (cached from then on).
    // Empty when the scene has none.
    static engine::Ref<ResManager> Get();

    // Rebuilds spriteObjDict from spriteObjArray in array order: a later sprite of a name replaces an
    // earlier one. Empty entries are skipped.
    void InitData();
    // Empty when no sprite has that name.
    engine::Ref<engine::Sprite> GetSpriteByName(const std::string& name) const;

    void Reflect(engine::FieldVisitor& v) override { v.Field("spriteObjArray", spriteObjArray); }

  protected:
    void OnCreate() override;
};
