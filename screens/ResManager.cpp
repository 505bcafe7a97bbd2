#include "screens/ResManager.h"

#include "engine/runtime/Runtime.h"

engine::Ref<ResManager> ResManager::Get() {
    if (!instance)
        instance = engine::Runtime::Current().FindFirst<ResManager>();
    return instance;
}

void ResManager::OnCreate() {
    // The cache is dropped so that the next Get searches the scene, which now holds this table.
    instance.Reset();
    InitData();
}

void ResManager::InitData() {
    spriteObjDict.clear();
    for (const engine::Ref<engine::Sprite>& sprite : spriteObjArray) {
        if (sprite)
            spriteObjDict[sprite->GetName()] = sprite;
    }
}

engine::Ref<engine::Sprite> ResManager::GetSpriteByName(const std::string& name) const {
    auto it = spriteObjDict.find(name);
    return it == spriteObjDict.end() ? engine::Ref<engine::Sprite>() : it->second;
}
