/*
 * Adds up frame time until it reaches the timeout, then latches the missed state, which stops the
 * ringer once and swaps the two labels; the next activation clears it.
 */
#include "screens/CallRinging.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

void CallRinging::OnEnable() {
    elapsed_ = 0;
    missed_ = false;
    ShowLabels();
}

void CallRinging::OnFrame() {
    if (missed_)
        return;
    elapsed_ += engine::Runtime::Current().GetTime().DeltaTime();
    if (elapsed_ < timeout)
        return;
    missed_ = true;
    if (ringer)
        ringer->Stop();
    ShowLabels();
}

void CallRinging::ShowLabels() {
    if (ringingLabel)
        ringingLabel->GetSceneObject().SetActive(!missed_);
    if (missedLabel)
        missedLabel->GetSceneObject().SetActive(missed_);
}
