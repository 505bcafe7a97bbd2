/*
 * Loads assets by path from real files in a temporary folder and checks what comes back: one
 * shared asset, a quiet null, or a null with a logged error. The fixture writes the files, opens a
 * TestWorld on <temp>/res and registers Registry under the type name the data files use. The tests
 * then go through `resources` and read world.Errors() to tell a missing resource from a broken
 * one. Some of them write or remove files before a load, so the order of those steps matters.
 */
#include "engine/assets/Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file,
// so a load right after it reads the full text.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class Registry : public engine::DataAsset {
  public:
    int rows = 0;
    engine::Ref<engine::Template> view;
    // The names here are the keys of "fields" in the JSON. A key with no match, like "ignored" in
    // Registry.data.json, is passed over without an error.
    void Reflect(engine::FieldVisitor& v) override {
        v.Field("rows", rows);
        v.Field("view", view);
    }
};

// <temp>/secret.txt sits beside the resources folder <temp>/res, so a path that climbs out would find it.
class ResourcesTest : public ::testing::Test {
  protected:
    // Runs in the initializer of `world`, so the files are on disk before the TestWorld is
    // constructed.
    static TestWorldOptions Options(const fs::path& top) {
        Write(top / "secret.txt", "outside");
        Write(top / "res/Texts/hello.txt", "hello");
        Write(top / "res/Conf/app.json", R"({"key": 1})");
        Write(top / "res/Views/Panel.template.json", R"({"name": "Panel"})");
        // The JSON stops after the colon, so the file is found but can't be parsed.
        Write(top / "res/Views/Broken.template.json", R"({"name": )");
        Write(top / "res/Data/Registry.data.json",
              R"({"type": "Tests.Registry", "fields": {"rows": 3, "view": "Views/Panel", "ignored": 1}})");
        Write(top / "res/Data/Unknown.data.json", R"({"type": "Tests.Nothing", "fields": {}})");
        TestWorldOptions options;
        options.resourcesDir = top / "res";
        return options;
    }
    ResourcesTest() { world.rt.Types().RegisterData<Registry>("Tests.Registry"); }
    ~ResourcesTest() override { fs::remove_all(top); }

    // Members are initialized in this order: `world` needs `top` for its options, and `resources`
    // refers into `world`. Reordering them would use a member before it exists.
    fs::path top = TestWorld::NewTempDir("resources");
    TestWorld world{Options(top)};
    engine::Resources& resources = world.rt.GetResources();
};

TEST_F(ResourcesTest, SamePathGivesTheSameAssetForTheRun) {
    engine::Asset* text = resources.Load("Texts/hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(static_cast<engine::TextAsset*>(text)->GetText(), "hello");
    EXPECT_EQ(text->GetPath(), "Texts/hello");
    EXPECT_EQ(text->GetName(), "hello");
    const int id = text->GetInstanceId();
    // Once loaded it stays, even when the file goes away.
    fs::remove(top / "res/Texts/hello.txt");
    // With the file gone, a spelling taken for a new path would give null. Getting the same
    // pointer shows that empty and "." segments are dropped before the lookup.
    for (const char* spelling : {"Texts/hello", "Texts//hello", "./Texts/hello", "Texts/./hello"}) {
        EXPECT_EQ(resources.Load(spelling), text) << spelling;
    }
    EXPECT_EQ(text->GetInstanceId(), id);

    EXPECT_NE(resources.Load<engine::TextAsset>("Conf/app"), nullptr);
    auto* panel = resources.Load<engine::Template>("Views/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsScene());
    EXPECT_EQ(panel->GetTree()["name"], "Panel");
    // Asking for a type the asset doesn't have gives null and logs nothing, as the empty error
    // list below confirms.
    EXPECT_EQ(resources.Load<engine::TextAsset>("Views/Panel"), nullptr);  // the wrong kind
    EXPECT_THAT(world.Errors(), IsEmpty());
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderNameNothing) {
    // "Texts/../../secret" goes down one folder and up two, ending at <temp>/secret. The last path
    // needs its explicit length, 11 + 1 + 1 = 13: without it the string would end at the null
    // character and become the valid "Texts/hello".
    for (const std::string& path : {std::string("../secret"), std::string("Texts/../../secret"),
                                    (top / "secret").string(), std::string("/secret"), std::string(""),
                                    std::string("..\\secret"), std::string("Texts/hello\0x", 13)}) {
        EXPECT_EQ(resources.Load(path), nullptr) << path;
    }
    // Add throws on a path that Load answers with null. The load after it shows that the refused
    // asset wasn't kept.
    EXPECT_THROW(resources.Add("../secret", std::make_unique<engine::TextAsset>("x")), engine::ArgumentError);
    EXPECT_EQ(resources.Load("../secret"), nullptr);
    EXPECT_THAT(world.Errors(), IsEmpty());
}

TEST_F(ResourcesTest, MissingOrBrokenResourcesAreNullAndBrokenOnesAreLogged) {
    EXPECT_EQ(resources.Load("Texts/absent"), nullptr);
    // Checked before the broken load, so the error found later can't have come from the missing
    // file.
    EXPECT_THAT(world.Errors(), IsEmpty());
    EXPECT_EQ(resources.Load("Views/Broken"), nullptr);
    EXPECT_THAT(world.Errors(),
                ElementsAre(HasSubstr("could not load resource 'Views/Broken': FormatError: ")));
}

TEST_F(ResourcesTest, DataAssetsAreReadThroughTheirRegisteredType) {
    auto* registry = resources.Load<Registry>("Data/Registry");
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->rows, 3);
    // The path in the field resolves to the same shared Template that a direct load returns.
    EXPECT_EQ(registry->view.Get(), resources.Load("Views/Panel"));
    EXPECT_EQ(resources.Load("Data/Unknown"), nullptr);
    EXPECT_THAT(world.Errors(), ElementsAre(HasSubstr("no data asset type 'Tests.Nothing'")));
}

TEST_F(ResourcesTest, ADataAssetThatNamesItselfWhileItLoadsGetsNothingForThatField) {
    // Each load of a cycle used to start the next one until the stack ran out.
    Write(top / "res/Data/Self.data.json",
          R"({"type": "Tests.Registry", "fields": {"rows": 1, "view": "Data/Self"}})");
    // Loading A starts B, and B asks for A while A is still loading. B spells it "./Data//A", so
    // the cycle is found only if paths are compared in their reduced form.
    Write(top / "res/Data/A.data.json",
          R"({"type": "Tests.Registry", "fields": {"rows": 2, "view": "Data/B"}})");
    Write(top / "res/Data/B.data.json",
          R"({"type": "Tests.Registry", "fields": {"rows": 3, "view": "./Data//A"}})");
    auto* self = resources.Load<Registry>("Data/Self");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->rows, 1);
    EXPECT_EQ(self->view.Get(), nullptr);
    auto* a = resources.Load<Registry>("Data/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rows, 2);
    // B finished loading inside A's load with its other field intact. Only its reference back to A
    // was left out.
    EXPECT_EQ(resources.Load<Registry>("Data/B")->rows, 3);
    EXPECT_THAT(world.Errors(), ElementsAre(HasSubstr("'Data/Self': it refers to itself while it loads"),
                                            HasSubstr("'Data/A': it refers to itself while it loads")));
}

TEST_F(ResourcesTest, AddedAssetsAreNeverReplaced) {
    // No file has this path, so the load below can find only the object handed over here.
    engine::Asset& made = resources.Add("Generated/one", std::make_unique<engine::TextAsset>("1"));
    EXPECT_EQ(resources.Load("Generated/one"), &made);
    EXPECT_THROW(resources.Add("Generated/one", std::make_unique<engine::TextAsset>("2")),
                 engine::DuplicateKeyError);
    EXPECT_EQ(static_cast<engine::TextAsset&>(*resources.Load("Generated/one")).GetText(), "1");
}

}  // namespace
