#pragma once
// The two intro pages, both instances of this one screen: `nextView` (process-wide, 0 when the app starts,
// never stored) says which page is current and so where the buttons lead:
//   nextView  button  advertisement        next screen              nextView after
//   0         next    interstitial "Next"  second page (JVONextView) 1
//   1         next    interstitial "Next"  menu (JOVMenuView)        1
//   0         back    none                 home (JOVHomeView)        0
//   1         back    none                 first page (JVONextView)  0
// Reaching the menu leaves it at 1, so the page the menu's back button shows acts as the second page. Since
// the next page is shown before the current one hides, moving between the pages uses two instances, which
// then alternate through the pool. Each Show starts a new random background clip. Main thread only.

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "framework/VyrView.h"

class JVONextView : public VyrView {
  public:
    static inline int nextView = 0;

    // Inspector fields.
    engine::Ref<engine::Button> nextBtn;
    engine::Ref<engine::Button> backBtn;

    // Binds nextBtn to nextBtnClick and backBtn to backBtnClick.
    void Init() override;
    // A new random background clip, then VyrView::Show.
    void Show() override;
    void nextBtnClick();
    // No advertisement: moves back at once.
    void backBtnClick();

    void Reflect(engine::FieldVisitor& v) override;
};
