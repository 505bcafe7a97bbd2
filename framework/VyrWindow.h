#pragma once
// The root of the view nesting: a view placed in the scene, never pushed (so it is never initialised and its
// `content` is whatever the inspector set). Every live window is in `windows`, in order of creation, from its
// creation step to its destroy step.
// Usage:
//   Ref<VyrWindow> top = VyrWindow::FindTopWindow();
//   top->ShowSubView<JOVHomeView>();
// Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/VyrView.h"

class VyrWindow : public VyrView {
  public:
    static inline std::vector<engine::Ref<VyrWindow>> windows;
    // Stacking level (an inspector field): the highest is the top window.
    int level = 0;

    void Init() override {}
    // The window with the highest level, the first created among equals; empty when there is none.
    static engine::Ref<VyrWindow> FindTopWindow();

    // The view histories of every live window, for watchers (the monkey): entries, and the bytes their
    // lists hold.
    struct HistoryStats {
        std::int64_t entries = 0;
        std::int64_t bytes = 0;
    };
    static HistoryStats GetHistoryStats();

    void Reflect(engine::FieldVisitor& v) override;

  protected:
    void OnCreate() override;
    void OnDestroyStep() override;
};
