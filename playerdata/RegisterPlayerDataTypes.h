#pragma once
#include "engine/core/TypeRegistry.h"

// Registers the player-data modules' component and data types under their class names
// ("VyrGameDataManager", "VyrDailyRewardDataSystem").
void RegisterPlayerDataTypes(engine::TypeRegistry& types);
