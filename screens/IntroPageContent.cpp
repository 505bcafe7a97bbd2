/*
 * Makes the active page follow the shared page counter, touching only objects whose own state
 * differs.
 */
#include "screens/IntroPageContent.h"

#include "screens/JVONextView.h"

void IntroPageContent::ShowCurrent() {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const bool current = static_cast<int>(i) == JVONextView::nextView;
        if (pages[i] && pages[i]->IsActiveSelf() != current)
            pages[i]->SetActive(current);
    }
}
