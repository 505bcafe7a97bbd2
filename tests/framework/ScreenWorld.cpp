/*
 * Builds the world the screen tests run in: it writes a folder of JSON resources, starts a runtime
 * over that folder, registers the probe screens and loads the scene "Main". The constructor then
 * keeps references to the window, the entry object and the pool, and the destructor deletes the
 * folder. Probe screens append to one journal shared by the whole process, which each new
 * ScreenWorld empties, so a test should read it before it builds another world.
 */
#include "ScreenWorld.h"

#include <fstream>
#include <stdexcept>

#include "engine/core/Transform.h"

namespace screentest {

namespace fs = std::filesystem;

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void ProbeScreen::Init() {
    ++initCount;
    Journal().push_back("Init " + GetName());
}

// The base call comes first, so a "Show" entry means the base has already returned; Hide writes
// its entry before the base acts.
void ProbeScreen::Show() {
    VyrView::Show();
    ++showCount;
    Journal().push_back("Show " + GetName());
}

void ProbeScreen::Hide() {
    Journal().push_back("Hide " + GetName());
    VyrView::Hide();
}

void ProbeScreen::OnDestroyStep() {
    VyrView::OnDestroyStep();
    // Read after the base step, so the entry tells whether that step left parentView set.
    Journal().push_back("Destroyed " + GetName() + " parent=" + (parentView ? "kept" : "cleared"));
}

void WriteFile(const fs::path& file, const std::string& text) {
    // An ofstream does not create missing folders, so they have to exist before it opens the file.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void WriteResources(const fs::path& dir) {
    // The placement is deliberately not the default one: a test can only see that loading resets
    // position and rotation if the template starts with other values.
    WriteFile(dir / "Views/ScreenA.template.json", R"({
      "name": "ScreenA",
      "transform": {"localPosition": [5, 6, 0], "localRotation": [0, 0, 30], "localScale": [2, 2, 2]},
      "components": [{"type": "TestScreens.ScreenA"}],
      "children": [{"name": "Body"}]})");
    WriteFile(dir / "Views/ScreenB.template.json", R"({
      "name": "ScreenB",
      "components": [{"type": "TestScreens.ScreenB", "fields": {"content": "Body"}}],
      "children": [{"name": "Body"}]})");
    WriteFile(dir / "Views/ScreenC.template.json",
              R"({"name": "ScreenC", "components": [{"type": "TestScreens.ScreenC"}]})");
    WriteFile(dir / "Views/Bare.template.json", R"({"name": "Bare"})");
    WriteFile(dir / "Views/Note.txt", "not a template");
    WriteFile(dir / "Views/Item.template.json", R"({"name": "Item", "children": [{"name": "Slot"}]})");
    WriteFile(dir / "ViewInfoSystem.data.json", R"({"type": "VyrViewInfoSystem", "fields": {"ViewInfos": [
      {"ViewName": "TestScreens.ScreenA", "Address": "Views/ScreenA"},
      {"ViewName": "TestScreens.ScreenB", "Address": "Views/ScreenB"},
      {"ViewName": "TestScreens.ScreenC", "Address": "Views/ScreenC"},
      {"ViewName": "TestScreens.Orphan", "Address": "Views/Nothing"},
      {"ViewName": "TestScreens.Texty", "Address": "Views/Note"},
      {"ViewName": "TestScreens.Bare", "Address": "Views/Bare"},
      {"ViewName": "TestScreens.Mislabelled", "Address": "Views/ScreenB"}]}})");
    WriteFile(dir / "Scenes/Main.scene.json", R"({"roots": [
      {"name": "Pool", "components": [{"type": "VyrPoolingGameManager"}]},
      {"name": "Canvas", "children": [{"name": "Window",
        "components": [{"type": "VyrWindow", "fields": {"level": 1, "content": "Canvas/Window/Content"}}],
        "children": [{"name": "Content"}]}]},
      {"name": "Init", "components": [{"type": "VyrInitView", "enabled": false,
        "fields": {"ViewInfoSystem": "ViewInfoSystem", "window": "Canvas/Window"}}]}]})");
}

namespace {
fs::path PrepareResources() {
    fs::path dir = TestWorld::NewTempDir("screens");
    WriteResources(dir);
    return dir;
}

TestWorldOptions OptionsFor(const fs::path& dir) {
    TestWorldOptions options;
    options.resourcesDir = dir;
    return options;
}
}  // namespace

// The class declares dir before world, and members are initialised in that order, so the files are
// written before the runtime receives the folder. Swapping the two declarations would hand
// OptionsFor a path that is not yet constructed.
ScreenWorld::ScreenWorld() : dir(PrepareResources()), world(OptionsFor(dir)) {
    // Drops entries left by a world of an earlier test before this one can add its own.
    Journal().clear();
    auto& types = world.rt.Types();
    types.RegisterComponent<ScreenA>("TestScreens.ScreenA");
    types.RegisterComponent<ScreenB>("TestScreens.ScreenB");
    types.RegisterComponent<ScreenC>("TestScreens.ScreenC");
    types.RegisterComponent<Orphan>("TestScreens.Orphan");
    types.RegisterComponent<Texty>("TestScreens.Texty");
    types.RegisterComponent<Bare>("TestScreens.Bare");
    types.RegisterComponent<Mislabelled>("TestScreens.Mislabelled");
    types.RegisterComponent<Unlisted>("TestScreens.Unlisted");
    world.rt.LoadScene("Main");
    window = engine::Ref<VyrWindow>(world.rt.FindFirst<VyrWindow>());
    entry = engine::Ref<VyrInitView>(world.rt.FindFirst<VyrInitView>());
    pool = engine::Ref<VyrPoolingGameManager>(world.rt.FindFirst<VyrPoolingGameManager>());
    // Checked here so that tests can dereference these references without testing them first. It
    // throws because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    if (!window || !entry || !pool || !window->content || !entry->ViewInfoSystem) {
        throw std::runtime_error("the test scene did not load");
    }
}

ScreenWorld::~ScreenWorld() {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, since an exception
    // leaving a destructor would end the test program.
    fs::remove_all(dir, ec);
}

const engine::Template* ScreenWorld::Tpl(std::string_view path) {
    return world.rt.GetResources().Load<engine::Template>(path);
}

std::string ScreenWorld::FailureOf(const std::function<void()>& action) {
    // The error log only grows during the call, so a larger count means the action failed. If it
    // logged several lines, the last one is returned; errors from before the call are never
    // reported.
    const std::size_t before = world.Errors().size();
    world.rt.Guard(action);
    const auto errors = world.Errors();
    return errors.size() > before ? errors.back() : "";
}

}  // namespace screentest
