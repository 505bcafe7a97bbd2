#pragma once
namespace engine {
class Runtime;
}  // namespace engine

namespace TSDK::Ads {

// Adds the ads layer's start-up hook (Runner::Run) to `runtime`; it runs with the runtime's other start-up
// hooks, before the first scene loads. Call it once per runtime, before RunStartupHooks.
void InstallStartupHooks(engine::Runtime& runtime);

}  // namespace TSDK::Ads
