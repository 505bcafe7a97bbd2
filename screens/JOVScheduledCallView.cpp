/*
 * Reuses the audio call screen and puts the caller's name and photo on it, falling back to the
 * template's own, which Init keeps before Show can overwrite them.
 */
#include "screens/JOVScheduledCallView.h"

#include "engine/runtime/Runtime.h"
#include "screens/CallerSettings.h"

void JOVScheduledCallView::Init() {
    JOVCallAudioView::Init();
    // The template's own, as translated by now: what shows when the settings give none.
    if (callerName)
        defaultName_ = callerName->text;
    if (callerPhoto)
        defaultPhoto_ = callerPhoto->sprite;
}

void JOVScheduledCallView::Show() {
    // The base Show invokes OnBeginCall, so that happens before the name and photo below are set.
    JOVCallAudioView::Show();
    CallerSettings& caller = CallerSettings::For(engine::Runtime::Current());
    // Chosen anew on each showing, so clearing the saved name brings the default back.
    if (callerName)
        callerName->text = caller.Name().empty() ? defaultName_ : caller.Name();
    if (callerPhoto) {
        const engine::Ref<engine::Sprite> photo = caller.Photo();
        callerPhoto->sprite = photo ? photo : defaultPhoto_;
    }
}

void JOVScheduledCallView::Reflect(engine::FieldVisitor& v) {
    JOVCallAudioView::Reflect(v);
    v.Field("callerName", callerName);
    v.Field("callerPhoto", callerPhoto);
}
