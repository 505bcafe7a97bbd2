/*
 * Replaces the key in a sibling label with its translation.
 */
#include "util/VyrTextLocalization.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "util/VyrLocalizationSystem.h"

void VyrTextLocalization::OnCreate() {
    // When GetText throws, the assignment never happens and the label keeps its key.
    if (auto* label = GetSceneObject().GetComponent<engine::TextLabel>())
        label->text = VyrLocalizationSystem::GetText(label->text);
}
