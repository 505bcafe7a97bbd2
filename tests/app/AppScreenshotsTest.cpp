// The built player walks the app headless and takes a screenshot of each screen; pixel checks on the PNG
// files catch a layer that is not drawn (the loading bar's fill, the backdrop video, the contact's chat
// bubbles, the call controls).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/PlayerProcess.h"
#include "engine/core/Color32.h"
#include "support/Picture.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::Color32;

class AppScreenshotsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(TestWorld::NewTempDir("app-screens"));
        // The walk scripts/make-screenshots.sh takes, every picture of it ("shot" and "check") in the folder.
        std::string script;
        std::ifstream walk(TestWorld::SourceDir() / "scripts" / "screens.walk");
        for (std::string line; std::getline(walk, line);) {
            for (const std::string kind : {"shot ", "check "}) {
                if (line.starts_with(kind))
                    line = "screenshot " + (*dir_ / (line.substr(kind.size()) + ".png")).string();
            }
            script += line + "\n";
        }
        std::ofstream(*dir_ / "walk.txt") << script;
        fs::create_directories(*dir_ / "data");
        fs::copy_file(TestWorld::SourceDir() / "tests/data/pictures/caller.jpg", *dir_ / "data/caller.jpg");
        run_ = new PlayerProcess({"--headless", "--seed", "7", "--data-dir", (*dir_ / "data").string(),
                                  "--script", (*dir_ / "walk.txt").string()});
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete run_;
        delete dir_;
    }
    void SetUp() override {
        ASSERT_EQ(run_->exitCode, 0) << run_->err;
        ASSERT_THAT(run_->out, ::testing::Not(::testing::HasSubstr("> error"))) << run_->out;
        ASSERT_THAT(run_->out, ::testing::Not(::testing::HasSubstr("[error]"))) << run_->out;
    }
    static std::unique_ptr<Picture> Shot(const std::string& name) {
        auto picture = std::make_unique<Picture>(*dir_ / name);
        EXPECT_TRUE(picture->Loaded()) << name << ": " << picture->Error();
        if (picture->Loaded()) {
            EXPECT_EQ(picture->Width(), 1080) << name;
            EXPECT_EQ(picture->Height(), 1920) << name;
        }
        return picture;
    }

    static inline fs::path* dir_ = nullptr;
    static inline PlayerProcess* run_ = nullptr;
};

// The loading bar's fill colour; the bar is 560 reference units below the centre of the area the banner
// leaves, so its rows move as the banner comes: it is counted on the whole picture.
constexpr Color32 kFill{52, 152, 219};

TEST_F(AppScreenshotsTest, TheLoadingBarFillsUp) {
    const auto early = Shot("load-early.png"), late = Shot("load-late.png");
    ASSERT_TRUE(early->Loaded() && late->Loaded());
    const int before = early->Count(kFill);
    const int after = late->Count(kFill);
    EXPECT_GT(before, 0);
    // A quarter, then three quarters of the bar.
    EXPECT_GT(after, before * 2);
}

TEST_F(AppScreenshotsTest, TheBackdropVideoShowsAndMovesBehindTheHomeScreen) {
    const auto home = Shot("home.png"), later = Shot("home-later.png");
    ASSERT_TRUE(home->Loaded() && later->Loaded());
    // Between the avatar and the start button only the backdrop shows.
    constexpr int top = 1100, bottom = 1400;
    EXPECT_GT(home->Lit(top, bottom), 1080 * (bottom - top) / 4);
    EXPECT_GT(home->Differences(*later, top, bottom), 2000);
    // The start button's green is drawn over it.
    EXPECT_GT(home->Count({46, 204, 113}), 10000);
}

TEST_F(AppScreenshotsTest, TheMenuShowsItsThreeButtons) {
    const auto menu = Shot("menu.png");
    ASSERT_TRUE(menu->Loaded());
    for (const Color32 button : {Color32(142, 68, 173), Color32(46, 204, 113), Color32(52, 152, 219)})
        EXPECT_GT(menu->Count(button), 20000)
            << int(button.r) << "," << int(button.g) << "," << int(button.b);
}

TEST_F(AppScreenshotsTest, TheChatShowsTheContactsAnswerBubbles) {
    const auto chat = Shot("chat.png");
    ASSERT_TRUE(chat->Loaded());
    // Three answers, each a bubble of a few lines of the contact's green.
    EXPECT_GT(chat->Count({160, 231, 90}), 20000);
}

TEST_F(AppScreenshotsTest, TheCallScreensShowTheirControls) {
    // The round buttons' red and green.
    const Color32 decline{255, 59, 48}, accept{52, 199, 89};
    const std::map<std::string, std::pair<bool, bool>> screens = {
        {"call-audio-incoming.png", {true, true}},
        {"call-audio-early.png", {true, false}},
        {"call-video-incoming.png", {true, true}},
        {"call-video-early.png", {true, false}},
    };
    for (const auto& [name, controls] : screens) {
        const auto shot = Shot(name);
        ASSERT_TRUE(shot->Loaded());
        EXPECT_EQ(shot->Count(decline) > 10000, controls.first) << name;
        EXPECT_EQ(shot->Count(accept) > 10000, controls.second) << name;
    }
}

TEST_F(AppScreenshotsTest, TheVideoCallShowsAMovingPicture) {
    const auto call = Shot("call-video-early.png"), later = Shot("call-video-later.png");
    ASSERT_TRUE(call->Loaded() && later->Loaded());
    // Below the caller's name bar and above the hang-up button only the video shows.
    constexpr int top = 600, bottom = 1300;
    EXPECT_GT(call->Lit(top, bottom), 1080 * (bottom - top) / 4);
    EXPECT_GT(call->Differences(*later, top, bottom), 2000);
}

TEST_F(AppScreenshotsTest, TheTwoIntroPagesDiffer) {
    const auto first = Shot("intro.png"), second = Shot("intro-2.png");
    ASSERT_TRUE(first->Loaded() && second->Loaded());
    // Their texts and pictures, over the same backdrop.
    EXPECT_GT(first->Differences(*second, 200, 1700), 20000);
}

TEST_F(AppScreenshotsTest, TheSettingsShowTheCallersPhotoAndTheDelayChosen) {
    const auto settings = Shot("settings.png");
    ASSERT_TRUE(settings->Loaded());
    // The sample photo's blue sky fills the round preview (the default avatar's back is purple).
    int sky = 0;
    for (int y = 150; y < 650; ++y) {
        for (int x = 300; x < 780; ++x) {
            const Color32 c = settings->At(x, y);
            sky += c.b > 150 && c.b > c.r + 80;
        }
    }
    EXPECT_GT(sky, 20000);
    // The chosen delay's button in green.
    EXPECT_GT(settings->Count({46, 204, 113}), 10000);
}

// The call set up in the settings rings over the menu with the caller's photo, as the incoming audio call.
TEST_F(AppScreenshotsTest, TheCallerSetUpRingsWithTheirPhoto) {
    const auto call = Shot("call-custom.png");
    ASSERT_TRUE(call->Loaded());
    int sky = 0;
    for (int y = 150; y < 900; ++y) {
        for (int x = 300; x < 780; ++x) {
            const Color32 c = call->At(x, y);
            sky += c.b > 150 && c.b > c.r + 80;
        }
    }
    EXPECT_GT(sky, 20000);
    EXPECT_GT(call->Count({255, 59, 48}), 10000);
    EXPECT_GT(call->Count({52, 199, 89}), 10000);
}

}  // namespace
