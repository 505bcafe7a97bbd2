// Showing a pooled screen (the window pushes and shows it, then steps back, which hides it into the pool)
// against instantiating the same template fresh. The pooled path must instantiate nothing: the benchmark
// counts Runtime::InstantiationCount over its timed loop and fails when it moves.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/RegisterAllTypes.h"
#include "engine/log/Log.h"
#include "engine/runtime/Runtime.h"
#include "framework/VyrInitView.h"
#include "framework/VyrPoolingGameManager.h"
#include "framework/VyrView.h"
#include "framework/VyrWindow.h"

namespace {

namespace fs = std::filesystem;
using engine::Ref;

class BenchView : public VyrView {
  public:
    void Init() override {}
};

// Stand-ins for the user-interface widgets a screen's nodes carry, with fields of the same kinds and number,
// so that building a node costs what building a real one does: a layout on every node, an image, a label or a
// button with its target.
class BenchLayout : public engine::Component {
  public:
    engine::Vec2 anchorMin, anchorMax{1, 1}, pivot{0.5f, 0.5f}, anchoredPosition, sizeDelta;
    void Reflect(engine::FieldVisitor& v) override {
        v.Field("anchorMin", anchorMin);
        v.Field("anchorMax", anchorMax);
        v.Field("pivot", pivot);
        v.Field("anchoredPosition", anchoredPosition);
        v.Field("sizeDelta", sizeDelta);
    }
};

class BenchImage : public engine::Component {
  public:
    engine::Color32 color;
    bool raycastTarget = true;
    Ref<engine::Asset> sprite;
    int type = 0;
    int fillMethod = 0;
    float fillAmount = 1;
    void Reflect(engine::FieldVisitor& v) override {
        v.Field("color", color);
        v.Field("raycastTarget", raycastTarget);
        v.Field("sprite", sprite);
        v.Field("type", type);
        v.Field("fillMethod", fillMethod);
        v.Field("fillAmount", fillAmount);
    }
};

class BenchLabel : public engine::Component {
  public:
    engine::Color32 color;
    bool raycastTarget = false;
    std::string text;
    Ref<engine::Asset> font;
    int size = 14;
    int alignment = 0;
    bool wrap = true;
    void Reflect(engine::FieldVisitor& v) override {
        v.Field("color", color);
        v.Field("raycastTarget", raycastTarget);
        v.Field("text", text);
        v.Field("font", font);
        v.Field("size", size);
        v.Field("alignment", alignment);
        v.Field("wrap", wrap);
    }
};

class BenchButton : public engine::Component {
  public:
    bool interactable = true;
    Ref<BenchImage> targetGraphic;
    void Reflect(engine::FieldVisitor& v) override {
        v.Field("interactable", interactable);
        v.Field("targetGraphic", targetGraphic);
    }
};

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string Layout(int y) {
    return R"({"type": "BenchScreens.BenchLayout", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
               "pivot": [0.5, 1], "anchoredPosition": [0, )" +
           std::to_string(y) + R"(], "sizeDelta": [0, 120]}})";
}

// A screen of a typical size: a background, a panel of eight rows, each a button with a label and an icon
// (27 scene objects, 63 components).
std::string ScreenTree() {
    const std::string image =
        R"({"type": "BenchScreens.BenchImage", "fields": {"color": [255, 255, 255, 230], "sprite": "Sprites/panel",
            "type": 1, "fillAmount": 1}})";
    std::string rows;
    for (int i = 0; i < 8; ++i) {
        if (i)
            rows += ",";
        rows += R"({"name": "Row)" + std::to_string(i) + R"(", "components": [)" + Layout(-130 * i) + "," +
                image +
                R"(, {"type": "BenchScreens.BenchButton", "fields": {"targetGraphic": "."}}],
                "children": [
                  {"name": "Label", "components": [)" +
                Layout(0) + R"(, {"type": "BenchScreens.BenchLabel", "fields": {"text": "Row )" +
                std::to_string(i) +
                R"(", "font": "Fonts/main", "size": 36, "alignment": 4, "color": [20, 20, 20]}}]},
                  {"name": "Icon", "components": [)" +
                Layout(0) + "," + image + "]}]}";
    }
    return R"({"name": "BenchScreen", "components": [{"type": "BenchScreens.BenchView"}, )" + Layout(0) +
           "," + image + R"(], "children": [{"name": "Panel", "components": [)" + Layout(-200) + "," + image +
           R"(], "children": [)" + rows + "]}]}";
}

// A runtime with the pool, a window and the entry object, over resources in a temporary folder.
class Stage {
  public:
    Stage() : dir_(fs::temp_directory_path() / ("callsim-bench-screen-pool-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        Write(dir_ / "Views/BenchScreen.template.json", ScreenTree());
        Write(dir_ / "Sprites/panel.txt", "a sprite stand-in");
        Write(dir_ / "Fonts/main.txt", "a font stand-in");
        Write(dir_ / "ViewInfoSystem.data.json", R"({"type": "VyrViewInfoSystem", "fields": {"ViewInfos": [
            {"ViewName": "BenchScreens.BenchView", "Address": "Views/BenchScreen"}]}})");
        Write(dir_ / "Scenes/Main.scene.json", R"({"roots": [
            {"name": "Pool", "components": [{"type": "VyrPoolingGameManager"}]},
            {"name": "Window", "components": [{"type": "VyrWindow", "fields": {"content": "Window/Content"}}],
             "children": [{"name": "Content"}]},
            {"name": "Init", "components": [{"type": "VyrInitView", "enabled": false,
             "fields": {"ViewInfoSystem": "ViewInfoSystem", "window": "Window"}}]}]})");
        engine::RuntimeOptions options;
        options.resourcesDir = dir_;
        rt = std::make_unique<engine::Runtime>(options);
        rt->GetLog().AddSink([this](engine::LogLevel level, const std::string&) {
            if (level == engine::LogLevel::Error)
                ++errors;
            if (level == engine::LogLevel::Warning)
                ++warnings;
        });
        callsim::RegisterAllTypes(rt->Types());
        auto& types = rt->Types();
        types.RegisterComponent<BenchView>("BenchScreens.BenchView");
        types.RegisterComponent<BenchLayout>("BenchScreens.BenchLayout");
        types.RegisterComponent<BenchImage>("BenchScreens.BenchImage");
        types.RegisterComponent<BenchLabel>("BenchScreens.BenchLabel");
        types.RegisterComponent<BenchButton>("BenchScreens.BenchButton");
        rt->LoadScene("Main");
        window = Ref<VyrWindow>(rt->FindFirst<VyrWindow>());
        tpl = rt->GetResources().Load<engine::Template>("Views/BenchScreen");
    }
    ~Stage() {
        rt.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool Ready() const { return window && window->content && tpl && errors == 0 && warnings == 0; }

  private:
    fs::path dir_;

  public:
    std::unique_ptr<engine::Runtime> rt;
    Ref<VyrWindow> window;
    const engine::Template* tpl = nullptr;
    int errors = 0;
    int warnings = 0;
};

void BM_ShowPooledScreen(benchmark::State& state) {
    Stage stage;
    // The first show makes the one instance; a frame while it is shown gives it its first-frame steps.
    if (stage.Ready()) {
        stage.window->ShowSubView<BenchView>();
        stage.rt->Frame();
        stage.window->Back();
    }
    if (!stage.Ready()) {
        state.SkipWithError("the bench screen did not load cleanly");
        return;
    }

    const std::size_t before = stage.rt->InstantiationCount();
    int pushes = 0;
    for (auto _ : state) {
        Ref<BenchView> view = stage.window->ShowSubView<BenchView>();
        benchmark::DoNotOptimize(view.Get());
        stage.window->Back();
        // Back pops the history but _subViews keeps every push until the window is shown again.
        if (++pushes == 4096) {
            pushes = 0;
            stage.window->Show();
        }
    }
    const std::size_t made = stage.rt->InstantiationCount() - before;
    state.counters["instantiations"] = static_cast<double>(made);
    if (made != 0)
        state.SkipWithError("the pooled path instantiated the template");
    if (stage.errors != 0)
        state.SkipWithError("the pooled path logged errors");
}
BENCHMARK(BM_ShowPooledScreen);

// Without the pool a screen is built when it is shown and destroyed when it is hidden: instantiate, then
// destroy. The memory of destroyed objects goes at the end of a frame; those frames run untimed, every 64
// screens.
void BM_InstantiateScreenFresh(benchmark::State& state) {
    Stage stage;
    if (!stage.Ready()) {
        state.SkipWithError("the bench screen did not load cleanly");
        return;
    }
    engine::Transform* content = stage.window->content.Get();
    const std::size_t before = stage.rt->InstantiationCount();
    int built = 0;
    for (auto _ : state) {
        engine::SceneObject& screen = stage.rt->Instantiate(*stage.tpl, content);
        benchmark::DoNotOptimize(&screen);
        stage.rt->DestroyNow(screen);
        if (++built == 64) {
            built = 0;
            state.PauseTiming();
            stage.rt->Frame();
            state.ResumeTiming();
        }
    }
    state.counters["instantiations"] = benchmark::Counter(
        static_cast<double>(stage.rt->InstantiationCount() - before), benchmark::Counter::kAvgIterations);
    if (!stage.Ready())
        state.SkipWithError("instantiating logged errors or warnings");
}
BENCHMARK(BM_InstantiateScreenFresh);

// For reading the figures above: one off-and-on switch of the same screen's subtree, with every component's
// enable and disable step. A pooled show switches it four times (handed out: on; loaded for the stack: off;
// pushed: on; released: off), so two of these are the floor of the pooled path.
void BM_SwitchScreenOffAndOn(benchmark::State& state) {
    Stage stage;
    if (!stage.Ready()) {
        state.SkipWithError("the bench screen did not load cleanly");
        return;
    }
    engine::SceneObject& screen = stage.rt->Instantiate(*stage.tpl, stage.window->content.Get());
    stage.rt->Frame();
    for (auto _ : state) {
        screen.SetActive(false);
        screen.SetActive(true);
    }
}
BENCHMARK(BM_SwitchScreenOffAndOn);

}  // namespace
