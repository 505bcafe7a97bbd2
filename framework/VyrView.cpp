/*
 * Runs a stack of sub-views whose scene objects come from and go back to the object pool. Showing
 * by type loads an instance through the entry object, detaches it and gives it to Push, which
 * attaches, initialises and shows it. Hide only parks a view; the two Back methods are what
 * shorten _history, so callers who want the stack to follow should step back rather than hide.
 */
#include "framework/VyrView.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "framework/VyrInitView.h"
#include "framework/VyrPoolingGameManager.h"

using engine::Ref;

void VyrView::Initialize() {
    // Filled in before Init, so that screen set-up can already rely on `content`.
    if (!content)
        content = Ref<engine::Transform>(&GetTransform());
    Init();
    // Set after Init returns: if Init throws, the flag stays false and the next Push tries again.
    isInit = true;
}

void VyrView::InitIfNeed() {
    if (!isInit)
        Initialize();
}

void VyrView::Show() {
    ++showings_;
    GetSceneObject().SetActive(true);
    _subViews = {};
}

void VyrView::Hide() {
    if (!VyrPoolingGameManager::Instance) {
        throw engine::NullReferenceError("'" + GetName() + "' cannot be hidden: there is no object pool");
    }
    VyrPoolingGameManager::Instance->DestroyObject(GetSceneObject());
}

Ref<VyrView> VyrView::Push(const Ref<VyrView>& view) {
    if (!view)
        throw engine::NullReferenceError("an empty view was pushed onto '" + GetName() + "'");
    VyrView& pushed = *view;
    // Recorded before Initialize and Show run, so code in them already finds the view on top of
    // this history.
    _history.push_back(view);
    engine::Transform& t = pushed.GetTransform();
    // Every local value is set just after, so the world values need not be kept.
    t.SetParent(content.Get(), false);
    t.SetLocalScale(engine::Vec3::One());
    t.SetLocalPosition(engine::Vec3::Zero());
    t.SetLocalRotation(engine::Quat::Identity());
    pushed.GetSceneObject().SetActive(true);
    _subViews.push_back(view);
    // Set before Initialize and Show, so a Back called from either can reach this view.
    pushed.parentView = Ref<VyrView>(this);
    if (!pushed.isInit)
        pushed.Initialize();
    pushed.Show();
    return view;
}

Ref<VyrView> VyrView::ShowSubView(const Ref<VyrView>& view) {
    if (!view)
        throw engine::NullReferenceError("there is no view to show on '" + GetName() + "'");
    // Push sets every local value, so the world values need not be kept.
    view->GetTransform().SetParent(nullptr, false);
    return Push(view);
}

Ref<VyrView> VyrView::ShowSubView(std::type_index type) {
    return ShowSubView(LoadSubView(type));
}

Ref<VyrView> VyrView::LoadSubView(std::type_index type) {
    if (!VyrInitView::_instance) {
        throw engine::NullReferenceError("no entry object (VyrInitView) is there to load screens for '" +
                                         GetName() + "'");
    }
    return VyrInitView::_instance->Init(type, content.Get());
}

Ref<VyrView> VyrView::LastView() const {
    return _history.empty() ? Ref<VyrView>() : _history.back();
}

void VyrView::Back() {
    if (const Ref<VyrView> last = LastView()) {
        last->Hide();
        _history.pop_back();
        return;
    }
    if (const Ref<VyrView> parent = parentView) {
        // If A pushed B and B has no history, B.Back() lands here and A.Back() hides B and removes
        // it from A's history.
        parent->Back();
        return;
    }
    Hide();
}

int VyrView::IndexOf(const Ref<VyrView>& view) const {
    for (std::size_t i = 0; i < _history.size(); ++i) {
        if (_history[i] == view)
            return static_cast<int>(i);
    }
    return -1;
}

void VyrView::Back(int position) {
    if (position < 0 || position >= static_cast<int>(_history.size()))
        return;
    const Ref<VyrView> target = _history[position];
    // With history A, B, C, B and position 1 the target is B: the last B is removed without
    // hiding, C is hidden and removed, and the loop ends at size 2.
    while (static_cast<int>(_history.size()) > position + 1) {
        // A destroyed entry has nothing left to hide; it is only removed. A later entry of the target itself
        // (the history keeps pooled duplicates) is removed without hiding the view that stays.
        if (const Ref<VyrView> top = _history.back(); top && top != target)
            top->Hide();
        _history.pop_back();
    }
    // Drawn over whatever else is under `content`, as it was when it was pushed.
    if (target && target->GetTransform().GetParent() == content.Get())
        target->GetTransform().SetAsLastSibling();
}

void VyrView::Rename() {
    const std::string full = engine::Runtime::Current().Types().NameOf(*this);
    // "Game.Menu" gives "Menu". Without a dot rfind returns npos, and npos + 1 wraps to 0, so the
    // whole name is kept.
    GetSceneObject().SetName(full.substr(full.rfind('.') + 1));
}

void VyrView::Reflect(engine::FieldVisitor& v) {
    v.Field("content", content);
}

void VyrView::OnDestroyStep() {
    VyrMono::OnDestroyStep();
    parentView.Reset();
}

void VyrView::ThrowNotA(const VyrView& view, std::type_index wanted) {
    const engine::TypeRegistry& types = engine::Runtime::Current().Types();
    const engine::TypeInfo* info = types.Find(wanted);
    // typeid on a reference to a polymorphic object gives its run-time class, not VyrView. Either
    // lookup may find nothing, and the message then falls back to the type_info name.
    const engine::TypeInfo* actual = types.Find(std::type_index(typeid(view)));
    throw engine::InvalidCastError("the screen '" + view.GetName() + "' is a " +
                                   (actual ? actual->fullName : std::string(typeid(view).name())) +
                                   ", not a " + (info ? info->fullName : std::string(wanted.name())));
}
