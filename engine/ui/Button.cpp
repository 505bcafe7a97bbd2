/*
 * Runs the click listeners only while the button is interactable and active.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (!interactable || !IsActiveAndEnabled())
        return;
    onClick.Invoke();
}

}  // namespace engine
