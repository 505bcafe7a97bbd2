#include "playerdata/VyrGameDataManager.h"

#include "engine/runtime/Runtime.h"
#include "playerdata/VyrLiveDataPrefs.h"

engine::Ref<VyrGameDataManager> VyrGameDataManager::Instance;

VyrGameDataManager::VyrGameDataManager()
    : DiamondLiveData("DiamondLiveData", VyrLiveDataPrefs::Int64TextSave(),
                      VyrLiveDataPrefs::Int64TextLoad("10")),
      HeartLiveData("HeartLiveData", VyrLiveDataPrefs::Int32Save(), VyrLiveDataPrefs::Int32Load(2)),
      LuckyLiveData("LuckyLiveData", VyrLiveDataPrefs::Int64TextSave(),
                    VyrLiveDataPrefs::Int64TextLoad("10")) {}

void VyrGameDataManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        // The destruction waits for the end of the frame; until then the copy stays inert.
        duplicate_ = true;
        GetHost().Destroy(GetSceneObject());
        return;
    }
    engine::Runtime::Current().KeepAcrossLoads(GetSceneObject());
    Instance = this;
}

void VyrGameDataManager::OnFirstFrame() {
    if (duplicate_)
        return;
    engine::Runtime::Current().GetLog().Info("VyrGameDataManager Start");
}
