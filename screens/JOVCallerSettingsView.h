#pragma once
// The caller settings, opened from the menu: who calls on the timer (a name, a photo file given by its
// path; see CallerSettings) and when. Each field is saved as its edit ends; a delay button (10 s, 1 min,
// 5 min) saves the delay, which shows in selectedColor on its button, and sets the call (CallScheduler),
// whose countdown `statusLabel` shows. The preview shows the photo as the call screen will, or the default
// avatar. Back returns to the menu with no advertisement; the call rings wherever the app is by then. Main
// thread only.

#include <string>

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
    engine::Ref<engine::TextLabel> statusLabel;
    engine::Color32 selectedColor{46, 204, 113, 255};
    engine::Color32 idleColor{58, 64, 92, 255};

    void Init() override;
    // Fills the fields from the saved settings, then VyrView::Show.
    void Show() override;
    void delayBtnClick(int seconds);
    void backBtnClick();

    void Reflect(engine::FieldVisitor& v) override;

  protected:
    void OnFrame() override;

  private:
    void SaveName();
    void SavePhoto();
    void ShowPhoto();
    void ShowDelay();

    engine::Ref<engine::Sprite> defaultPhoto_;
    // "Ringing in", as translated once.
    std::string ringingIn_;
    int shownSeconds_ = -1;
};
