/*
 * Drives a sound table from scene load to playback against a recording media backend, so each
 * expectation reads what was started instead of listening to it. The fixture writes two scene
 * files into a temporary folder and adds clips of known length to the runtime's resources. A test
 * then loads the first scene, advances simulated time and compares the backend's events with the
 * table. Loading comes before the first frame, and the looping entries start only in that frame.
 */
#include "util/VyrSoundManagement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaSystem.h"
#include "support/TestWorld.h"
#include "util/RegisterUtilTypes.h"

using engine::AudioSource;
using engine::MediaEvent;

namespace {

// The table as the editor would write it: a looping entry, a name used twice, an entry without a clip,
// a second looping entry that also carries the settings the table does not apply.
constexpr const char* kFirstScene = R"({"roots": [
  {"name": "Sounds", "components": [{"type": "VyrSoundManagement", "fields": {"sounds": [
    {"name": "music", "clip": "Audio/music", "volume": 0.5, "loop": true},
    {"name": "click", "clip": "Audio/click", "volume": 0.8},
    {"name": "click", "clip": "Audio/rain"},
    {"name": "silent"},
    {"name": "rain", "clip": "Audio/rain", "loop": true, "pitch": 2, "playAwake": true}
  ]}}]},
  {"name": "FirstSceneOnly"}
]})";

// Reuses the name "music" with a different clip, so a table that was replaced or merged by the
// second load would show in the clip path.
constexpr const char* kSecondScene = R"({"roots": [
  {"name": "MoreSounds", "components": [{"type": "VyrSoundManagement", "fields": {"sounds": [
    {"name": "music", "clip": "Audio/rain", "loop": true}
  ]}}]}
]})";

TestWorldOptions InFolder(const std::filesystem::path& dir) {
    TestWorldOptions options;
    options.resourcesDir = dir;
    return options;
}

// Each test gets its own folder, runtime and backend. The component types are registered before
// any scene is loaded, because the scene files name VyrSoundManagement by its type string.
class VyrSoundManagementTest : public ::testing::Test {
  protected:
    VyrSoundManagementTest() {
        RegisterUtilTypes(world.rt.Types());
        AddClip("Audio/music", 2.0);
        AddClip("Audio/click", 0.5);
        AddClip("Audio/rain", 1.0);
        WriteScene("First", kFirstScene);
        WriteScene("Second", kSecondScene);
    }
    // Runs before the members are destroyed, so the folder goes while the runtime still exists.
    ~VyrSoundManagementTest() override { std::filesystem::remove_all(dir); }

    // The samples are all zero, since only the length matters: 0.5 s at 8000 samples a second
    // makes 4000 samples.
    void AddClip(const std::string& path, double seconds) {
        const int rate = 8000;
        world.rt.GetResources().Add(
            path, std::make_unique<engine::AudioClip>("", 1, rate,
                                                      std::vector<float>(static_cast<int>(rate * seconds))));
    }
    void WriteScene(const std::string& name, const char* json) {
        std::filesystem::create_directories(dir / "Scenes");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a scene load reads it.
        std::ofstream(dir / "Scenes" / (name + ".scene.json")) << json;
    }
    // The reference stays usable after another scene is loaded, because the manager's object is
    // kept across loads.
    VyrSoundManagement& LoadFirst() {
        world.rt.LoadScene("First");
        return *world.rt.FindByPath("Sounds")->GetComponent<VyrSoundManagement>();
    }
    // Gives the name of the clip now sounding on the entry's source, or an empty string when
    // nothing sounds there.
    std::string Playing(const VyrSound& sound) const {
        return rec.PlayingClip(sound.source->GetInstanceId());
    }

    // Declaration order matters here: the world is built from the folder, and the backend
    // reference is taken from the world.
    std::filesystem::path dir = TestWorld::NewTempDir("sounds");
    TestWorld world{InFolder(dir)};
    engine::RecordingMediaBackend& rec = *engine::RecordingMediaBackend::Of(world.rt);
};

TEST_F(VyrSoundManagementTest, CreationGivesEachEntryASourceAndTheFirstFrameStartsTheLoops) {
    VyrSoundManagement& manager = LoadFirst();
    EXPECT_EQ(VyrSoundManagement::instance.Get(), &manager);
    EXPECT_TRUE(manager.GetSceneObject().IsKeptAcrossLoads());

    const std::vector<AudioSource*> sources = manager.GetSceneObject().GetComponents<AudioSource>();
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(sources.size(), manager.sounds.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const VyrSound& sound = manager.sounds[i];
        EXPECT_EQ(sound.source.Get(), sources[i]) << i;
        EXPECT_EQ(sources[i]->GetClip(), sound.clip) << i;
        EXPECT_EQ(sources[i]->GetVolume(), sound.volume) << i;
        EXPECT_EQ(sources[i]->IsLooping(), sound.loop) << i;
    }
    // An entry without a clip still gets its own source, so the sources line up with the table by
    // index.
    EXPECT_FALSE(manager.sounds[3].clip);
    EXPECT_TRUE(rec.Events().empty()) << "nothing sounds before the first frame";

    world.Frames(1);
    EXPECT_EQ(Playing(manager.sounds[0]), "music");
    EXPECT_EQ(Playing(manager.sounds[4]), "rain");
    // The two "click" entries do not loop and "silent" has no clip, so the first frame leaves all
    // three quiet.
    for (int silent : {1, 2, 3})
        EXPECT_EQ(Playing(manager.sounds[silent]), "") << silent;
    const auto musicEvents = rec.EventsFor(manager.sounds[0].source->GetInstanceId());
    ASSERT_EQ(musicEvents.size(), 1u);
    EXPECT_TRUE(musicEvents[0].loop);
    EXPECT_FLOAT_EQ(musicEvents[0].volume, 0.5f);

    world.Seconds(3);  // longer than the music clip: it loops
    EXPECT_EQ(Playing(manager.sounds[0]), "music");
    EXPECT_TRUE(world.Errors().empty());
}

TEST_F(VyrSoundManagementTest, PlayFindsTheFirstExactNameOrWarns) {
    VyrSoundManagement& manager = LoadFirst();
    world.Frames(1);
    const struct {
        const char* name;
        int plays;  // the entry that starts, -1 for none
        const char* warning;
    } cases[] = {
        {"click", 1, nullptr},  // the first of the two entries called "click"
        {"Click", -1, "Sound: Click is not found"},
        {"", -1, "Sound:  is not found"},
        {"silent", -1, nullptr},  // found, but it has no clip
    };
    // No time passes between the cases, so the click from the first one is still sounding in the
    // later ones. That is why each case clears the events and looks at new starts instead of at
    // what is playing.
    for (const auto& c : cases) {
        rec.ClearEvents();
        world.ClearLog();
        manager.Play(c.name);
        std::vector<std::string> started;
        for (const MediaEvent& e : rec.Events()) {
            if (e.kind == MediaEvent::Kind::AudioPlay)
                started.push_back(e.clip);
        }
        if (c.plays >= 0) {
            EXPECT_EQ(started, std::vector<std::string>{"click"}) << c.name;
            EXPECT_EQ(Playing(manager.sounds[c.plays]), "click") << c.name;
        } else {
            EXPECT_TRUE(started.empty()) << c.name;
        }
        // The second "click" entry holds the rain clip, so a lookup that took the last match, or
        // all of them, would be heard here.
        EXPECT_EQ(Playing(manager.sounds[2]), "") << c.name;
        // Compares the whole list of warnings, so an extra one fails too; "silent" must produce
        // neither a sound nor a warning.
        EXPECT_EQ(world.Warnings(),
                  c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{})
            << c.name;
        EXPECT_TRUE(world.Errors().empty()) << c.name;
    }
}

TEST_F(VyrSoundManagementTest, PlayingAPlayingEntryRestartsIt) {
    VyrSoundManagement& manager = LoadFirst();
    world.Frames(1);
    AudioSource& click = *manager.sounds[1].source;
    manager.Play("click");
    world.Seconds(0.3);
    manager.Play("click");
    EXPECT_EQ(click.GetTime(), 0);
    world.Seconds(0.3);  // 0.6 s after the first start: the 0.5 s clip still sounds only if it restarted
    EXPECT_TRUE(click.IsPlaying());
    EXPECT_NEAR(click.GetTime(), 0.3, 1e-6);
    // Play uses the source's own clip and not an overlapping one-shot, which is why a second call
    // restarts the sound instead of layering it.
    EXPECT_TRUE(rec.PlayingOneShots(click.GetInstanceId()).empty());
    // Two calls leave exactly two events, so the restart records no separate stop.
    EXPECT_EQ(rec.EventsFor(click.GetInstanceId()).size(), 2u);
}

// The second manager's object exists right after the load but has no sources, and it is gone one
// frame later. The first manager keeps its table, its place in `instance` and its running loops
// throughout.
TEST_F(VyrSoundManagementTest, AManagerInALaterSceneLeavesTheFirstInCharge) {
    VyrSoundManagement& first = LoadFirst();
    world.Frames(2);
    const std::size_t eventsBefore = rec.Events().size();

    world.rt.LoadScene("Second");
    // Shows that the load really dropped the first scene's ordinary objects, so the manager's
    // survival is not just a load that did nothing.
    EXPECT_EQ(world.rt.FindByPath("FirstSceneOnly"), nullptr);
    engine::SceneObject* second = world.rt.FindByPath("MoreSounds");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->GetComponents<AudioSource>().empty());
    world.Frames(1);

    EXPECT_EQ(world.rt.FindByPath("MoreSounds"), nullptr);
    EXPECT_EQ(VyrSoundManagement::instance.Get(), &first);
    ASSERT_EQ(first.sounds.size(), 5u);
    // The second scene maps "music" to the rain clip, so this path proves the first table was left
    // alone.
    EXPECT_EQ(first.sounds[0].clip->GetPath(), "Audio/music");
    EXPECT_EQ(Playing(first.sounds[0]), "music");
    EXPECT_EQ(Playing(first.sounds[4]), "rain");
    EXPECT_EQ(rec.Events().size(), eventsBefore) << "the loops were neither restarted nor stopped";
    EXPECT_TRUE(world.Errors().empty());
}

}  // namespace
