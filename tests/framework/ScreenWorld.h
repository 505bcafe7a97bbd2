#pragma once
// A fresh runtime holding the screen framework's scene, over test resources written to a temporary folder:
//   Pool               the object pool
//   Canvas/Window      a window of level 1 whose content is its child "Content"
//   Init               the entry object (registry "ViewInfoSystem", window above), disabled: its creation
//   step
//                      records it, its first-frame step does not run
// The registry maps the probe screens below to small templates under Views/. Probe screens write what they do
// to Journal() ("Init ScreenA", "Show ScreenA", "Hide ScreenA", "Destroyed ScreenA parent=cleared"). Usage:
//   ScreenWorld s;
//   auto a = s.window->ShowSubView<screentest::ScreenA>();
//   EXPECT_EQ(s.FailureOf([&] { s.window->ShowSubView<screentest::Unlisted>(); }), "NullReferenceError:
//   ...");

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Ref.h"
#include "framework/VyrInitView.h"
#include "framework/VyrPoolingGameManager.h"
#include "framework/VyrView.h"
#include "framework/VyrWindow.h"
#include "support/TestWorld.h"

namespace screentest {

std::vector<std::string>& Journal();

class ProbeScreen : public VyrView {
  public:
    int initCount = 0;
    int showCount = 0;
    void Init() override;
    void Show() override;
    void Hide() override;

  protected:
    void OnDestroyStep() override;
};

// Registered as "TestScreens.<name>". Rows: ScreenA, ScreenB (content "Body"), ScreenC; Orphan (no file at
// its address), Texty (a text at its address), Bare (a template without a view), Mislabelled (ScreenB's
// template); Unlisted has no row.
class ScreenA : public ProbeScreen {};
class ScreenB : public ProbeScreen {};
class ScreenC : public ProbeScreen {};
class Orphan : public ProbeScreen {};
class Texty : public ProbeScreen {};
class Bare : public ProbeScreen {};
class Mislabelled : public ProbeScreen {};
class Unlisted : public ProbeScreen {};

// The objects a list of views names (empty entries and destroyed ones as nullptr), for readable comparisons.
inline std::vector<VyrView*> Raw(const std::vector<engine::Ref<VyrView>>& views) {
    std::vector<VyrView*> raw;
    for (const auto& v : views)
        raw.push_back(v.Get());
    return raw;
}

// Writes the test resources into `dir`.
void WriteResources(const std::filesystem::path& dir);
void WriteFile(const std::filesystem::path& file, const std::string& text);

class ScreenWorld {
  public:
    ScreenWorld();
    ~ScreenWorld();
    ScreenWorld(const ScreenWorld&) = delete;
    ScreenWorld& operator=(const ScreenWorld&) = delete;

    engine::Transform& Content() const { return *window->content; }
    const engine::Template* Tpl(std::string_view path);
    // Runs `action` at a callback boundary, as a button handler would be; the error line it logged, "" if
    // none.
    std::string FailureOf(const std::function<void()>& action);

    std::filesystem::path dir;
    TestWorld world;
    engine::Ref<VyrWindow> window;
    engine::Ref<VyrInitView> entry;
    engine::Ref<VyrPoolingGameManager> pool;
};

}  // namespace screentest
