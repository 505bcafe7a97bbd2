/*
 * Hooks a click listener onto the button of the same object; a click climbs the transform parents
 * to the nearest object with a VyrView and moves on from that screen to the caller settings. A
 * missing button is reported at creation, a missing screen only at the click.
 */
#include "screens/CallerSettingsLink.h"

#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "screens/JOVCallerSettingsView.h"
#include "screens/ScreenNavigation.h"

void CallerSettingsLink::OnCreate() {
    auto* button = GetSceneObject().GetComponent<engine::Button>();
    if (!button)
        throw engine::NullReferenceError("CallerSettingsLink on " + GetSceneObject().GetPath() +
                                         " has no engine.Button beside it");
    const engine::Ref<CallerSettingsLink> self(this);
    button->onClick.AddListener([self] { self->Open(); });
}

void CallerSettingsLink::Open() {
    // The climb starts at this object itself, so a view beside the button is found before one
    // further up.
    for (engine::Transform* at = &GetSceneObject().GetTransform(); at; at = at->GetParent()) {
        if (auto* screen = at->GetSceneObject().GetComponent<VyrView>()) {
            ScreenNavigation::MoveOn<JOVCallerSettingsView>(*screen);
            return;
        }
    }
    throw engine::NullReferenceError(GetSceneObject().GetPath() +
                                     " is on no screen to leave for the settings");
}
