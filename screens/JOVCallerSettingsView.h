#pragma once
// The caller settings, opened from the menu: who calls on the timer (a name, a photo file given by its
// path; see CallerSettings) and when (in 10 s, 1 min or 5 min). Each field is saved as its edit ends; the
// delay buttons save the delay chosen, which shows in selectedColor on its button. The preview shows the
// photo as the call screen will, or the default avatar. Back returns to the menu with no advertisement.
// Main thread only.

#include "engine/core/Color32.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLabel.h"
#include "framework/VyrView.h"

class JOVCallerSettingsView : public VyrView {
  public:
    // Inspector fields, in this order.
    engine::Ref<engine::TextField> nameField;
    engine::Ref<engine::TextField> photoField;
    engine::Ref<engine::Image> photoPreview;
    engine::Ref<engine::Button> delay10Btn;
    engine::Ref<engine::Button> delay60Btn;
    engine::Ref<engine::Button> delay300Btn;
    engine::Ref<engine::Button> backBtn;
    engine::Color32 selectedColor{46, 204, 113, 255};
    engine::Color32 idleColor{58, 64, 92, 255};

    void Init() override;
    // Fills the fields from the saved settings, then VyrView::Show.
    void Show() override;
    void delayBtnClick(int seconds);
    void backBtnClick();

    void Reflect(engine::FieldVisitor& v) override;

  private:
    void SaveName();
    void SavePhoto();
    void ShowPhoto();
    void ShowDelay();

    engine::Ref<engine::Sprite> defaultPhoto_;
};
