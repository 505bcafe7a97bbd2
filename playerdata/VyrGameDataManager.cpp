/*
 * Ties three currencies to their store-backed save and load functions and logs one line on the
 * first frame.
 */
#include "playerdata/VyrGameDataManager.h"

#include "engine/runtime/Runtime.h"
#include "playerdata/VyrLiveDataPrefs.h"

// Int64TextLoad parses its default at once, so a malformed one throws during construction, whereas
// stored values wait for the first Get.
VyrGameDataManager::VyrGameDataManager()
    : DiamondLiveData("DiamondLiveData", VyrLiveDataPrefs::Int64TextSave(),
                      VyrLiveDataPrefs::Int64TextLoad("10")),
      HeartLiveData("HeartLiveData", VyrLiveDataPrefs::Int32Save(), VyrLiveDataPrefs::Int32Load(2)),
      LuckyLiveData("LuckyLiveData", VyrLiveDataPrefs::Int64TextSave(),
                    VyrLiveDataPrefs::Int64TextLoad("10")) {}

void VyrGameDataManager::OnFirstFrame() {
    if (IsCopy())
        return;
    engine::Runtime::Current().GetLog().Info("VyrGameDataManager Start");
}
