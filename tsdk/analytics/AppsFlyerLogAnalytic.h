#pragma once
// The attribution back-end's place: every operation accepts its arguments and does nothing (the interface's
// defaults). The facade never selects it; wiring an attribution SDK in would happen here.
#include "tsdk/analytics/ILogAnalytic.h"

namespace TSDK {

class AppsFlyerLogAnalytic final : public ILogAnalytic {};

}  // namespace TSDK
