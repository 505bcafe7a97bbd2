#pragma once
// The two intro pages are instances of one screen (JVONextView); this shows the content of the page that is
// current: `pages[JVONextView::nextView]` active, the others not. Checked every frame, since the counter
// moves as the pages change. Put it on the intro screen's root. Main thread only. Usage (template):
//   {"type": "IntroPageContent", "fields": {"pages": ["Page0", "Page1"]}}

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class IntroPageContent : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> pages;

    void Reflect(engine::FieldVisitor& v) override { v.Field("pages", pages); }

  protected:
    void OnEnable() override { ShowCurrent(); }
    void OnFrame() override { ShowCurrent(); }

  private:
    void ShowCurrent();
};
