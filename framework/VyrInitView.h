#pragma once
// The scene's entry object: it holds the screen registry and the root window and is the one place screens are
// loaded. Loading a screen: its full type name -> the registry row's address -> the template there -> an
// instance from the pool under the requested parent, left inactive; the view stack then pushes it.
// On its first frame it shows the loading screen in the window. The loading screen belongs to the screens
// layer above this one, so it is named here ("JOVLoadView") and reached through the registry rather than by
// type. Usage:
//   Ref<VyrView> view = VyrInitView::_instance->Init<JOVHomeView>(content.Get());
// Main thread only; loading is synchronous.

#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/VyrView.h"
#include "framework/VyrViewInfoSystem.h"
#include "framework/VyrWindow.h"

class VyrInitView : public engine::Component {
  public:
    // The entry object: set by its creation step (a later entry object replaces an earlier one).
    static inline engine::Ref<VyrInitView> _instance;
    static constexpr std::string_view kFirstScreen = "JOVLoadView";

    // Inspector fields.
    engine::Ref<VyrViewInfoSystem> ViewInfoSystem;
    engine::Ref<VyrWindow> window;

    // One instance of the screen named `nameView`, inactive under `parent` (may be null) at local position
    // zero with no rotation; its view component, empty when the template carries none. NullReferenceError for
    // a name without a registry row, an address without a template, or no pool; nothing is instantiated then.
    engine::Ref<VyrView> Init(std::string_view nameView, engine::Transform* parent);
    // By the full name `type` was registered under.
    engine::Ref<VyrView> Init(std::type_index type, engine::Transform* parent);
    template <class T>
    engine::Ref<VyrView> Init(engine::Transform* parent) {
        return Init(std::type_index(typeid(T)), parent);
    }
    // Another instance of the run-time type of `view`.
    engine::Ref<VyrView> Init(const engine::Ref<VyrView>& view, engine::Transform* parent);

    void Reflect(engine::FieldVisitor& v) override;

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyStep() override;

  private:
    // The template of the screen named `nameView` (NullReferenceError as Init says).
    engine::Template& TemplateOf(std::string_view nameView);
    // An instance of `tpl` from the pool, inactive under `parent`, and its view.
    static engine::Ref<VyrView> Spawn(const engine::Template& tpl, engine::Transform* parent);
    // The screen template at `address`; nullptr when there is none (or it is a scene).
    engine::Template* ScreenTemplate(const std::string& address);
    // Forgets what was found when the registry or the resources are not those it was found in.
    void CheckCaches();

    // Templates found so far, by address, and the resources they came from. A resource path names the same
    // asset for the whole run, so a screen shown again skips the path checks of a resource load.
    std::unordered_map<std::string, engine::Ref<engine::Template>> templates_;
    const engine::Resources* templatesFrom_ = nullptr;
    // Templates found by screen type. The registry's table is built once and never changes after, and the
    // resources keep one asset per path, so a type found once names the same template for the whole run, and
    // a screen change skips the lookups by name and address. Misses are not kept.
    std::unordered_map<std::type_index, engine::Ref<engine::Template>> byType_;
    const VyrViewInfoSystem* byTypeFrom_ = nullptr;
};
