/*
 * Enters the screens, the call helpers and the background video player in the type registry,
 * pairing each class with the string that names it.
 */
#include "screens/RegisterScreensTypes.h"

#include "screens/CallControls.h"
#include "screens/CallDuration.h"
#include "screens/CallRinging.h"
#include "screens/CallScheduler.h"
#include "screens/CallerSettingsLink.h"
#include "screens/IntroPageContent.h"
#include "screens/JOVCallAudioView.h"
#include "screens/JOVCallerSettingsView.h"
#include "screens/JOVHomeView.h"
#include "screens/JOVLoadView.h"
#include "screens/JOVMenuView.h"
#include "screens/JOVScheduledCallView.h"
#include "screens/JVOCallVideoView.h"
#include "screens/JVONextView.h"
#include "screens/JVOVideoPlayer.h"

namespace screens {

void RegisterScreensTypes(engine::TypeRegistry& types) {
    // Opens the same module name as RegisterChatTypes, so both lists belong to one module; the
    // scope lasts until the closing brace.
    const engine::TypeRegistry::ModuleScope module(types, "screens");
    // The string is separate from the template argument, so renaming a class leaves its registered
    // name as it was. Change both together, since the name also serves as the screen-registry key.
    types.RegisterComponent<JVOVideoPlayer>("JVOVideoPlayer");
    types.RegisterComponent<JOVLoadView>("JOVLoadView");
    types.RegisterComponent<JOVHomeView>("JOVHomeView");
    types.RegisterComponent<JVONextView>("JVONextView");
    types.RegisterComponent<JOVMenuView>("JOVMenuView");
    types.RegisterComponent<JOVCallAudioView>("JOVCallAudioView");
    types.RegisterComponent<JVOCallVideoView>("JVOCallVideoView");
    types.RegisterComponent<CallDuration>("CallDuration");
    types.RegisterComponent<CallRinging>("CallRinging");
    types.RegisterComponent<CallControls>("CallControls");
    types.RegisterComponent<IntroPageContent>("IntroPageContent");
    types.RegisterComponent<JOVCallerSettingsView>("JOVCallerSettingsView");
    types.RegisterComponent<CallerSettingsLink>("CallerSettingsLink");
    types.RegisterComponent<JOVScheduledCallView>("JOVScheduledCallView");
    types.RegisterComponent<CallScheduler>("CallScheduler");
}

}  // namespace screens
