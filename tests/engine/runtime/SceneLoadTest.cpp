/*
 * Loads scenes from JSON files and checks which roots survive a change of scene, what references
 * between objects resolve to, and that a failed load leaves the current scene alone. The fixture
 * writes the scene files to a temporary folder, builds a TestWorld over it and registers the
 * component types they name, so each test can begin with LoadScene. Probes share one journal,
 * which shows the order of teardown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "support/ProbeComponent.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::Ref;
using engine::SceneObject;
using ::testing::ElementsAre;

// The name given in Reflect must match the key under "fields" in the scene text, where the
// reference is written as an object's path.
class Link : public engine::Component {
  public:
    Ref<SceneObject> to;
    void Reflect(engine::FieldVisitor& v) override { v.Field("to", to); }
};

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a world reads it.
    std::ofstream(file) << text;
}

class SceneLoadTest : public ::testing::Test {
  protected:
    // Static because it runs while the fixture's members are still being initialised, to supply
    // the world's constructor argument.
    static TestWorldOptions Options(const fs::path& dir) {
        Write(dir / "Scenes/First.scene.json", R"({"roots": [
            {"name": "[Services]", "keep": true, "components": [{"type": "Tests.Probe"}]},
            {"name": "Canvas", "components": [{"type": "Tests.Probe"}, {"type": "Tests.Link", "fields": {"to": "Canvas/Window"}}],
             "children": [{"name": "Window", "components": [{"type": "Tests.Probe"}]}]},
            {"name": "Backdrop", "active": false, "components": [{"type": "Tests.Link", "fields": {"to": "[Services]"}}]}
        ]})");
        Write(dir / "Scenes/Second.scene.json", R"({"roots": [{"name": "Menu"}]})");
        // Shares the folder with the scenes but not their .scene.json ending, so loading
        // "NotAScene" has to fail.
        Write(dir / "Scenes/NotAScene.template.json", R"({"name": "x"})");
        TestWorldOptions options;
        options.resourcesDir = dir;
        return options;
    }
    SceneLoadTest() {
        world.rt.Types().RegisterComponent<ProbeComponent>("Tests.Probe");
        world.rt.Types().RegisterComponent<Link>("Tests.Link");
    }
    ~SceneLoadTest() override { fs::remove_all(dir); }

    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (const SceneObject* root : world.rt.Roots())
            names.push_back(root->GetName());
        return names;
    }
    // Journals every probe of the scene under its object's name.
    void Watch() {
        for (SceneObject* root : world.rt.Roots()) {
            for (ProbeComponent* probe : root->GetComponentsInChildren<ProbeComponent>(true)) {
                probe->Record(journal, probe->GetName());
            }
        }
    }

    fs::path dir = TestWorld::NewTempDir("scenes");
    std::vector<std::string> journal;  // before the world: its teardown still writes here
    // Must stay below dir, as members are initialised in order of declaration and Options writes
    // the files into that folder.
    TestWorld world{Options(dir)};
};

TEST_F(SceneLoadTest, LoadingASceneReplacesAllButTheKeptRoots) {
    world.rt.LoadScene("First");
    EXPECT_EQ(world.rt.SceneName(), "First");
    EXPECT_THAT(RootNames(), ElementsAre("[Services]", "Canvas", "Backdrop"));
    EXPECT_TRUE(world.Errors().empty());
    SceneObject* services = world.rt.FindByPath("[Services]");
    SceneObject* window = world.rt.FindByPath("Canvas/Window");
    EXPECT_TRUE(services->IsKeptAcrossLoads());
    EXPECT_EQ(world.rt.FindByPath("Canvas")->GetComponent<Link>()->to.Get(), window);
    EXPECT_EQ(world.rt.FindByPath("Backdrop")->GetComponent<Link>()->to.Get(), services);
    // The raw window pointer dangles once the scene is replaced; this reference can still be
    // tested, and must then be empty.
    const Ref<SceneObject> windowRef(window);
    Watch();
    world.Frames(1);
    // Drops what the probes wrote up to here, so the exact match below sees only the teardown.
    journal.clear();

    world.rt.LoadScene("Second");
    EXPECT_EQ(world.rt.SceneName(), "Second");
    EXPECT_THAT(RootNames(), ElementsAre("[Services]", "Menu"));
    EXPECT_FALSE(windowRef);
    // Canvas finishes both steps before its child Window starts, and the kept [Services] adds
    // nothing.
    EXPECT_THAT(journal, ElementsAre("Canvas.OnDisable", "Canvas.OnDestroyStep", "Window.OnDisable",
                                     "Window.OnDestroyStep"));
    world.Frames(1);
    // Contains rather than an exact match, since the four teardown entries are still in the
    // journal.
    EXPECT_THAT(journal, testing::Contains("[Services].OnFrame"));
    // The scene's own kept root is built again beside the one already kept; telling them apart is the app's
    // job.
    world.rt.LoadScene("First");
    EXPECT_THAT(RootNames(), ElementsAre("[Services]", "[Services]", "Canvas", "Backdrop"));
}

TEST_F(SceneLoadTest, KeepingAChildMakesItARoot) {
    world.rt.LoadScene("First");
    SceneObject* window = world.rt.FindByPath("Canvas/Window");
    // Window would otherwise be destroyed along with its parent Canvas at the next load.
    world.rt.KeepAcrossLoads(*window);
    EXPECT_EQ(window->GetTransform().GetParent(), nullptr);
    world.rt.LoadScene("Second");
    EXPECT_THAT(RootNames(), ElementsAre("[Services]", "Window", "Menu"));
}

TEST_F(SceneLoadTest, AMissingSceneIsAnErrorAndDestroysNothing) {
    world.rt.LoadScene("First");
    // "../Scenes/First" would lead back to a real scene file if simply joined to the Scenes
    // folder, yet it must be refused like an unknown name.
    for (const char* name : {"Nowhere", "NotAScene", "../Scenes/First", ""}) {
        EXPECT_THROW(world.rt.LoadScene(name), engine::MissingResourceError) << name;
    }
    EXPECT_EQ(world.rt.SceneName(), "First");
    EXPECT_THAT(RootNames(), ElementsAre("[Services]", "Canvas", "Backdrop"));
}

}  // namespace
