/*
 * Keeps the shared list of windows in step with their creation and destroy steps, and reads it to
 * pick the top window and to total the view histories.
 */
#include "framework/VyrWindow.h"

#include <algorithm>

using engine::Ref;

// Levels 1, 3, 3 give the second window. The first entry is taken whatever its level, so negative
// levels work too.
Ref<VyrWindow> VyrWindow::FindTopWindow() {
    Ref<VyrWindow> candidate;
    for (const Ref<VyrWindow>& window : windows) {
        // Strictly greater: ties stay with the window created first.
        if (!candidate || (window && window->level > candidate->level))
            candidate = window;
    }
    return candidate;
}

void VyrWindow::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("level", level);
}

void VyrWindow::OnCreate() {
    windows.emplace_back(this);
}

void VyrWindow::OnDestroyStep() {
    auto it = std::find_if(windows.begin(), windows.end(),
                           [this](const Ref<VyrWindow>& w) { return w.Get() == this; });
    if (it != windows.end())
        windows.erase(it);
    VyrView::OnDestroyStep();
}

VyrWindow::HistoryStats VyrWindow::GetHistoryStats() {
    HistoryStats stats;
    for (const auto& window : windows) {
        if (!window)
            continue;
        stats.entries += static_cast<std::int64_t>(window->_history.size());
        // Capacity rather than size, since a vector keeps its storage after entries are popped.
        stats.bytes += static_cast<std::int64_t>(
            (window->_history.capacity() + window->_subViews.capacity()) * sizeof(engine::Ref<VyrView>));
    }
    return stats;
}
