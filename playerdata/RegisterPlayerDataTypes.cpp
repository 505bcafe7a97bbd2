#include "playerdata/RegisterPlayerDataTypes.h"

#include "playerdata/VyrDailyRewardDataSystem.h"
#include "playerdata/VyrDailyRewardManager.h"
#include "playerdata/VyrGameDataManager.h"
#include "playerdata/VyrLuckyWheelManager.h"

void RegisterPlayerDataTypes(engine::TypeRegistry& types) {
    types.RegisterComponent<VyrGameDataManager>("VyrGameDataManager");
    types.RegisterComponent<VyrLuckyWheelManager>("VyrLuckyWheelManager");
    types.RegisterComponent<VyrDailyRewardManager>("VyrDailyRewardManager");
    types.RegisterData<VyrDailyRewardDataSystem>("VyrDailyRewardDataSystem");
}
