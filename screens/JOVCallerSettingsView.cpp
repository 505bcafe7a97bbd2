/*
 * Edits the stored caller settings and starts the timed call. Init binds the controls and keeps
 * the fallbacks, Show copies the saved values into the fields, and the handlers write a setting
 * back and redraw what depends on it. OnFrame turns the scheduler's remaining time into the
 * countdown text and rewrites it only when the whole second changes.
 */
#include "screens/JOVCallerSettingsView.h"

#include <cmath>

#include "engine/runtime/Runtime.h"
#include "screens/CallScheduler.h"
#include "screens/CallerSettings.h"
#include "screens/JOVMenuView.h"
#include "screens/ScreenNavigation.h"
#include "util/VyrLocalizationSystem.h"

namespace {

CallerSettings& Caller() {
    return CallerSettings::For(engine::Runtime::Current());
}

}  // namespace

void JOVCallerSettingsView::Init() {
    const engine::Ref<JOVCallerSettingsView> self(this);
    nameField->maxLength = CallerSettings::kNameChars;
    nameField->onEndEdit.AddListener([self] { self->SaveName(); });
    photoField->onEndEdit.AddListener([self] { self->SavePhoto(); });
    // Buttons and kDelays are matched by position, and the array in ShowDelay relies on the same
    // order.
    delay10Btn->onClick.AddListener([self] { self->delayBtnClick(CallerSettings::kDelays[0]); });
    delay60Btn->onClick.AddListener([self] { self->delayBtnClick(CallerSettings::kDelays[1]); });
    delay300Btn->onClick.AddListener([self] { self->delayBtnClick(CallerSettings::kDelays[2]); });
    backBtn->onClick.AddListener([self] { self->backBtnClick(); });
    // Kept before ShowPhoto can replace it, so the template's picture can be put back later.
    if (photoPreview)
        defaultPhoto_ = photoPreview->sprite;
    ringingIn_ = VyrLocalizationSystem::GetText("Ringing in");
}

void JOVCallerSettingsView::Show() {
    VyrView::Show();
    CallerSettings& caller = Caller();
    nameField->SetText(caller.Name());
    photoField->SetText(caller.PhotoPath());
    ShowPhoto();
    ShowDelay();
}

void JOVCallerSettingsView::delayBtnClick(int seconds) {
    Caller().SetDelaySeconds(seconds);
    ShowDelay();
    CallScheduler::For(engine::Runtime::Current()).Schedule(seconds);
    // Updates the countdown at once instead of waiting for the next frame.
    OnFrame();
}

void JOVCallerSettingsView::OnFrame() {
    if (!statusLabel)
        return;
    const CallScheduler& scheduler = CallScheduler::For(engine::Runtime::Current());
    // Rounded up, so 59.2 seconds left shows as 1:00 and the text does not reach 0:00 while time
    // remains. -1 stands for no pending call and gives an empty label.
    const int left = scheduler.IsPending() ? static_cast<int>(std::ceil(scheduler.SecondsLeft())) : -1;
    if (left == shownSeconds_)
        return;
    shownSeconds_ = left;
    // Padded to two digits below: 65 seconds left gives 1 and "5", shown as 1:05.
    const std::string seconds = std::to_string(left % 60);
    statusLabel->text = left < 0 ? ""
                                 : ringingIn_ + " " + std::to_string(left / 60) + ":" +
                                       (seconds.size() < 2 ? "0" : "") + seconds;
}

void JOVCallerSettingsView::backBtnClick() {
    ScreenNavigation::MoveOn<JOVMenuView>(*this);
}

void JOVCallerSettingsView::SaveName() {
    Caller().SetName(nameField->Text());
}

void JOVCallerSettingsView::SavePhoto() {
    Caller().SetPhotoPath(photoField->Text());
    // Goes back through the settings, so a path that gives no photo brings the default picture
    // back.
    ShowPhoto();
}

void JOVCallerSettingsView::ShowPhoto() {
    if (!photoPreview)
        return;
    const engine::Ref<engine::Sprite> photo = Caller().Photo();
    photoPreview->sprite = photo ? photo : defaultPhoto_;
}

void JOVCallerSettingsView::ShowDelay() {
    const int chosen = Caller().DelaySeconds();
    const engine::Ref<engine::Button> buttons[] = {delay10Btn, delay60Btn, delay300Btn};
    // The size of kDelays bounds the index, so it must not exceed the three buttons listed above.
    for (std::size_t i = 0; i < CallerSettings::kDelays.size(); ++i) {
        // A button with no Image on its own object is left as it is.
        if (auto* back = buttons[i]->GetSceneObject().GetComponent<engine::Image>())
            back->color = CallerSettings::kDelays[i] == chosen ? selectedColor : idleColor;
    }
}

void JOVCallerSettingsView::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("nameField", nameField);
    v.Field("photoField", photoField);
    v.Field("photoPreview", photoPreview);
    v.Field("delay10Btn", delay10Btn);
    v.Field("delay60Btn", delay60Btn);
    v.Field("delay300Btn", delay300Btn);
    v.Field("backBtn", backBtn);
    v.Field("statusLabel", statusLabel);
    v.Field("selectedColor", selectedColor);
    v.Field("idleColor", idleColor);
}
