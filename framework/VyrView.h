#pragma once
// Base of every screen and pop-up. A view hosts sub-views under its `content` and keeps what it pushed there:
// `_history` (every push, in order, duplicates allowed; the last entry is the top) and `_subViews` (the
// pushes since its last Show). Views are loaded by type through the entry object (VyrInitView) and the object
// pool; Hide parks a view in the pool, so a screen instance is built and initialised once and shown again
// later with whatever state it was left in. Usage:
//   Ref<JOVMenuView> menu = window->ShowSubView<JOVMenuView>();   // load or reuse, attach, Init once, Show
//   Hide();                                                       // this view, back into the pool
// A screen type is named by std::type_index (typeid(T)); its registry key is the full name the type was
// registered under. ShowSubView<T> and GetView<T> are templates over the virtual ShowSubView(type) and the
// entry object's Init (C++ has no virtual templates); they raise InvalidCastError when the loaded view is not
// a T. A view overriding one overload of ShowSubView or Back should bring the others in with `using`. Main
// thread only.

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/VyrMono.h"

class VyrView : public VyrMono {
  public:
    // Public so that screens and tests can read the stack; only the operations below change it.
    std::vector<engine::Ref<VyrView>> _subViews;
    // The view that pushed this one; kept by Hide, emptied when this view is destroyed.
    engine::Ref<VyrView> parentView;
    std::vector<engine::Ref<VyrView>> _history;
    // Where sub-views are attached (an inspector field); the first Initialize sets it to this view's
    // transform when it is empty.
    engine::Ref<engine::Transform> content;
    // True once Initialize has run on this instance; stays true while it waits in the pool.
    bool isInit = false;

    // Screen-specific set-up (binding buttons and the like): once per instance, before its first Show.
    virtual void Init() = 0;
    virtual void Initialize();
    void InitIfNeed();
    // Activates the view and starts a new, empty _subViews; overrides call this first.
    virtual void Show();
    // Hands the scene object to the pool, which parks it; a view the pool did not make is destroyed. The
    // parent's lists and parentView are left as they are.
    virtual void Hide();

    // Attaches, activates, initialises (the first time) and shows `view`; returns it. NullReferenceError for
    // an empty view, before anything changes.
    virtual engine::Ref<VyrView> Push(const engine::Ref<VyrView>& view);
    // Detaches `view` from its parent, then Push.
    virtual engine::Ref<VyrView> ShowSubView(const engine::Ref<VyrView>& view);
    // Loads an instance of the screen type under `content` through the entry object, then ShowSubView(view).
    // A missing entry object, registry row or template fails with NullReferenceError before the stack
    // changes.
    virtual engine::Ref<VyrView> ShowSubView(std::type_index type);
    template <class T>
    engine::Ref<T> ShowSubView();
    // Loads an instance of T under `content` without pushing it: it stays inactive and is not initialised.
    template <class T>
    engine::Ref<T> GetView();

    // The top of _history; empty when there is none.
    virtual engine::Ref<VyrView> LastView() const;
    // Hides the top and removes it; with an empty history asks the parent to step back, and with no parent
    // hides this view itself.
    virtual void Back();
    // The position of the first _history entry that is `view`; -1 when none.
    virtual int IndexOf(const engine::Ref<VyrView>& view) const;
    // Hides and removes the entries above `position`, from the top down, so that the view there becomes the
    // top; later entries that are the same instance (the history keeps pooled duplicates) are removed
    // without hiding it, so it stays shown, drawn over its siblings. Does nothing for a position below 0 or
    // beyond the last entry.
    virtual void Back(int position);

    // How many times Show has run on this instance: a pooled screen shown again counts anew, so something
    // that outlives one showing (an advertisement's answer) can tell that it belongs to an earlier one.
    std::uint64_t Showings() const { return showings_; }

    // Renames the scene object to the short name of the view's class (its registered name after the last
    // dot).
    void Rename();

    void Reflect(engine::FieldVisitor& v) override;

  protected:
    void OnDestroyStep() override;

  private:
    std::uint64_t showings_ = 0;

    engine::Ref<VyrView> LoadSubView(std::type_index type);
    template <class T>
    static engine::Ref<T> As(const engine::Ref<VyrView>& view);
    [[noreturn]] static void ThrowNotA(const VyrView& view, std::type_index wanted);
};

template <class T>
engine::Ref<T> VyrView::ShowSubView() {
    static_assert(std::is_base_of_v<VyrView, T>, "a screen type derives from VyrView");
    return As<T>(ShowSubView(std::type_index(typeid(T))));
}

template <class T>
engine::Ref<T> VyrView::GetView() {
    static_assert(std::is_base_of_v<VyrView, T>, "a screen type derives from VyrView");
    return As<T>(LoadSubView(typeid(T)));
}

template <class T>
engine::Ref<T> VyrView::As(const engine::Ref<VyrView>& view) {
    if (!view)
        return {};
    if (T* found = dynamic_cast<T*>(view.Get()))
        return engine::Ref<T>(found);
    ThrowNotA(*view, typeid(T));
}
