/*
 * Turns a screen's name or type into a pooled, inactive instance of its template. A name goes
 * through the registry to an address and from there to a template; a type is first looked up in
 * its own cache and takes the name path only on a miss. Both paths end in Spawn, which needs a
 * live pool. The two caches are checked against the current resources and registry before use. The
 * first frame uses the same loading path to show the opening screen.
 */
#include "framework/VyrInitView.h"

#include <string>

#include "engine/runtime/Runtime.h"
#include "framework/VyrPoolingGameManager.h"

using engine::Ref;

Ref<VyrView> VyrInitView::Init(std::string_view nameView, engine::Transform* parent) {
    return Spawn(TemplateOf(nameView), parent);
}

engine::Template& VyrInitView::TemplateOf(std::string_view nameView) {
    if (!ViewInfoSystem)
        throw engine::NullReferenceError("the entry object has no screen registry");
    const std::string& address = ViewInfoSystem->GetStringAddress(nameView);
    engine::Template* tpl = ScreenTemplate(address);
    if (!tpl) {
        throw engine::NullReferenceError("there is no template at '" + address + "' for the screen '" +
                                         std::string(nameView) + "'");
    }
    return *tpl;
}

Ref<VyrView> VyrInitView::Spawn(const engine::Template& tpl, engine::Transform* parent) {
    if (!VyrPoolingGameManager::Instance)
        throw engine::NullReferenceError("there is no object pool");
    // Handed out inactive: the screen is switched on once, when it is shown.
    engine::SceneObject& instance = VyrPoolingGameManager::Instance->GenerateInactiveObject(&tpl, parent);
    return Ref<VyrView>(instance.GetComponent<VyrView>());
}

void VyrInitView::CheckCaches() {
    engine::Resources& resources = engine::Runtime::Current().GetResources();
    // Both caches hold templates that came from these resources, so a change of resources empties
    // both.
    if (templatesFrom_ != &resources) {
        templates_.clear();
        byType_.clear();
        templatesFrom_ = &resources;
    }
    // A different registry may map a type's name to another address, so only the type cache is
    // dropped. What lies at an address does not depend on the registry.
    if (byTypeFrom_ != ViewInfoSystem.Get()) {
        byType_.clear();
        byTypeFrom_ = ViewInfoSystem.Get();
    }
}

engine::Template* VyrInitView::ScreenTemplate(const std::string& address) {
    CheckCaches();
    engine::Resources& resources = engine::Runtime::Current().GetResources();
    if (auto it = templates_.find(address); it != templates_.end()) {
        if (engine::Template* tpl = it->second.Get())
            return tpl;
        // The template behind this entry is gone. The entry must be erased because emplace leaves
        // an existing key untouched: the dead reference would stay, and each later call would load
        // again.
        templates_.erase(it);
    }
    // A scene file is a template too, but not one tree: it does not count as a screen template. Misses are
    // not kept: the file may turn up later.
    auto* tpl = dynamic_cast<engine::Template*>(resources.Load(address));
    if (!tpl || tpl->IsScene())
        return nullptr;
    templates_.emplace(address, engine::Ref<engine::Template>(tpl));
    return tpl;
}

Ref<VyrView> VyrInitView::Init(std::type_index type, engine::Transform* parent) {
    CheckCaches();
    if (auto it = byType_.find(type); it != byType_.end()) {
        if (const engine::Template* tpl = it->second.Get())
            return Spawn(*tpl, parent);
        byType_.erase(it);
    }
    engine::Template& tpl = TemplateOf(engine::Runtime::Current().Types().NameOf(type));
    // Reached only when TemplateOf has returned, since it throws for a missing screen; that is
    // what keeps misses out of the cache.
    byType_.emplace(type, engine::Ref<engine::Template>(&tpl));
    return Spawn(tpl, parent);
}

Ref<VyrView> VyrInitView::Init(const Ref<VyrView>& view, engine::Transform* parent) {
    if (!view)
        throw engine::NullReferenceError("an empty view was given to load another instance of");
    // VyrView has virtual methods, so typeid on this reference gives the class of the actual
    // screen, not VyrView.
    const VyrView& shown = *view;
    return Init(std::type_index(typeid(shown)), parent);
}

void VyrInitView::Reflect(engine::FieldVisitor& v) {
    v.Field("ViewInfoSystem", ViewInfoSystem);
    v.Field("window", window);
}

void VyrInitView::OnCreate() {
    // Runs in the creation step, before the first frame, so OnFirstFrame can already load through
    // _instance.
    _instance = Ref<VyrInitView>(this);
}

void VyrInitView::OnFirstFrame() {
    if (!window)
        throw engine::NullReferenceError("the entry object has no window to show the first screen in");
    if (!_instance)
        throw engine::NullReferenceError("no entry object (VyrInitView) is there to load screens");
    const Ref<VyrWindow> target = window;
    // The screen is loaded through _instance, which may be a later entry object than this one, but
    // it is shown in this object's own window.
    const Ref<VyrView> view = target->ShowSubView(_instance->Init(kFirstScreen, target->content.Get()));
    // As ShowSubView<T>: the view is pushed and shown before its type is checked.
    const std::string actual = engine::Runtime::Current().Types().NameOf(*view);
    if (actual != kFirstScreen) {
        throw engine::InvalidCastError("the first screen '" + view->GetName() + "' is a " + actual +
                                       ", not a " + std::string(kFirstScreen));
    }
}

void VyrInitView::OnDestroyStep() {
    // A later entry object may have taken the slot; destroying the earlier one must not clear it.
    if (_instance.Get() == this)
        _instance.Reset();
}
