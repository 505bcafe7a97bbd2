/*
 * Drives the caller's name, photo path and delay from storage to what is shown, then the making of
 * the round portrait from decoded pixels. The settings belong to a world's runtime and are fetched
 * through CallerSettings::For, with values kept in the preferences and relative photo paths
 * resolved against the world's data folder. Photo() turns the current path into a sprite, or gives
 * nothing and logs a warning when it cannot. Tests that depend on HOME change it only through
 * HomeVariable, which is set up before the world.
 */
#include "screens/CallerSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/storage/PreferencesStore.h"
#include "screens/CallerPortrait.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::filesystem::path kPictures = TestWorld::SourceDir() / "tests/data/pictures";

TEST(CallerSettingsTest, SavedSettingsAreReadBackByTheNextRun) {
    TestWorldOptions options;
    // The folder has to outlive the first world, since the second one opens it. The inner scope
    // ends the first run completely before the next begins.
    options.keepDataDir = true;
    std::filesystem::path dir;
    {
        TestWorld first(options);
        dir = first.dataDir;
        CallerSettings& caller = CallerSettings::For(first.rt);
        EXPECT_EQ(caller.Name(), "");
        EXPECT_EQ(caller.DelaySeconds(), 10);
        caller.SetName("Zo\xC3\xAB");
        caller.SetPhotoPath("me.jpg");
        caller.SetDelaySeconds(300);
        // A refused delay leaves the earlier one in place, so 300 is what the next run reads.
        caller.SetDelaySeconds(42);  // not one of the choices
    }
    TestWorldOptions again;
    again.dataDir = dir;
    TestWorld second(again);
    const CallerSettings& caller = CallerSettings::For(second.rt);
    EXPECT_EQ(caller.Name(), "Zo\xC3\xAB");
    EXPECT_EQ(caller.PhotoPath(), "me.jpg");
    EXPECT_EQ(caller.DelaySeconds(), 300);
    EXPECT_EQ(caller.PhotoFile(), dir / "me.jpg");
}

TEST(CallerSettingsTest, DamagedStoredValuesComeBackWithinTheRules) {
    TestWorld world;
    engine::PreferencesStore& prefs = world.rt.Preferences();
    // The stray byte 0x80 is not valid UTF-8 and the line break is a control character; both are
    // dropped, leaving "Anne" and 40 x's. The 44 characters are then cut to 24, which keeps 20 of
    // the x's.
    prefs.SetString(CallerSettings::kNameKey, "A\x80\nnne" + std::string(40, 'x'));
    // A number under a key that is read as text counts as no path at all.
    prefs.SetInt(CallerSettings::kPhotoKey, 5);
    prefs.SetInt(CallerSettings::kDelayKey, -1);
    const CallerSettings& caller = CallerSettings::For(world.rt);
    EXPECT_EQ(caller.Name(), "Anne" + std::string(20, 'x'));
    EXPECT_EQ(caller.PhotoPath(), "");
    EXPECT_EQ(caller.DelaySeconds(), 10);
}

TEST(CallerSettingsTest, ABadPhotoShowsTheDefaultWithOneWarningEachTimeItIsSet) {
    TestWorld world;
    CallerSettings& caller = CallerSettings::For(world.rt);
    EXPECT_FALSE(caller.Photo());
    caller.SetPhotoPath("missing.png");
    EXPECT_FALSE(caller.Photo());
    // Asking again for the same bad path must not log again, as the single warning below shows.
    EXPECT_FALSE(caller.Photo());
    EXPECT_THAT(world.Warnings(),
                ElementsAre(AllOf(HasSubstr("[Caller] the picture 'missing.png' is not there"),
                                  HasSubstr("the default avatar is shown instead"))));

    std::filesystem::copy_file(kPictures / "photo.jpg", world.dataDir / "photo.jpg");
    caller.SetPhotoPath("photo.jpg");
    const engine::Ref<engine::Sprite> photo = caller.Photo();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->Width(), 64);
    EXPECT_EQ(photo->Height(), 64);
    // Asking again returns the same sprite.
    EXPECT_EQ(caller.Photo(), photo);

    // This file exists but is no picture, so it gets past the check for a missing file and fails
    // on its content.
    caller.SetPhotoPath((kPictures / "make-pictures.sh").string());
    EXPECT_FALSE(caller.Photo());
    // The earlier sprite is gone once the path has changed, so a Ref held across a change must be
    // tested before use.
    EXPECT_FALSE(photo);
    EXPECT_EQ(world.Warnings().size(), 2u);
    EXPECT_THAT(world.Warnings().back(), HasSubstr("neither a PNG nor a JPEG"));
}

// Sets HOME (or unsets it, for nullptr) while it lives, then puts back what was there.
class HomeVariable {
  public:
    explicit HomeVariable(const char* value) {
        // Copied before Set() runs, because the pointer from getenv may not keep the old value
        // once the environment changes.
        if (const char* old = std::getenv("HOME"))
            old_ = old;
        Set(value);
    }
    ~HomeVariable() { Set(old_ ? old_->c_str() : nullptr); }
    // A copy would put HOME back a second time when it is destroyed, possibly in the middle of
    // another test's use of it.
    HomeVariable(const HomeVariable&) = delete;
    HomeVariable& operator=(const HomeVariable&) = delete;

  private:
    static void Set(const char* value) {
        if (value)
            ::setenv("HOME", value, 1);
        else
            ::unsetenv("HOME");
    }
    // Holds no value when HOME was unset, which differs from HOME set to an empty text: the first
    // is restored by unsetting it, the second by setting it.
    std::optional<std::string> old_;
};

// Only a leading "~/" is the home folder; every other spelling is a name under the data folder, as before.
// The path is kept as typed, and the file it names is checked as any other.
TEST(CallerSettingsTest, ALeadingTildeSlashIsTheHomeFolder) {
    const TempFolder home("caller-home");
    const std::filesystem::path pictures = home.Path() / "Pictures";
    std::filesystem::create_directories(pictures);
    std::filesystem::copy_file(kPictures / "photo.jpg", pictures / "me.jpg");
    std::filesystem::copy_file(kPictures / "make-pictures.sh", pictures / "notes.jpg");
    // Opening a pipe for reading blocks until something writes to it, so it has to be refused by
    // its type despite the picture-like name.
    ASSERT_EQ(::mkfifo((pictures / "pipe.jpg").c_str(), 0600), 0);
    const HomeVariable variable(home.Path().c_str());
    TestWorld world;
    CallerSettings& caller = CallerSettings::For(world.rt);

    // The doubled slash matters because joining a path with one that starts in "/" discards the
    // left side: home / "/Pictures/me.jpg" would be just "/Pictures/me.jpg". For "~/" the result
    // must equal the home folder without a trailing slash, since paths are compared by their
    // parts.
    const std::pair<const char*, std::filesystem::path> paths[] = {
        {"~/Pictures/me.jpg", pictures / "me.jpg"},
        {"~//Pictures/me.jpg", pictures / "me.jpg"},
        {"~/", home.Path()},
        {"~", world.dataDir / "~"},
        {"~user/me.jpg", world.dataDir / "~user/me.jpg"},
        {"$HOME/me.jpg", world.dataDir / "$HOME/me.jpg"},
        {"Pictures/~/me.jpg", world.dataDir / "Pictures/~/me.jpg"},
    };
    for (const auto& [typed, file] : paths) {
        caller.SetPhotoPath(typed);
        EXPECT_EQ(caller.PhotoPath(), typed);
        EXPECT_EQ(caller.PhotoFile(), file) << typed;
    }

    caller.SetPhotoPath("~/Pictures/me.jpg");
    const engine::Ref<engine::Sprite> photo = caller.Photo();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->Width(), 64);
    EXPECT_THAT(world.Warnings(), IsEmpty());

    const std::pair<const char*, const char*> refused[] = {
        {"~/Pictures/notes.jpg", "the picture 'notes.jpg' is neither a PNG nor a JPEG"},
        {"~/Pictures/pipe.jpg", "the picture 'pipe.jpg' is not a file"},
        {"~/", "' is not a file"},
    };
    for (const auto& [typed, warning] : refused) {
        caller.SetPhotoPath(typed);
        EXPECT_FALSE(caller.Photo()) << typed;
        ASSERT_THAT(world.Warnings(), testing::Not(IsEmpty()));
        EXPECT_THAT(world.Warnings().back(), HasSubstr(warning));
    }
    // There were no warnings before the loop, so three means one for each refused path.
    EXPECT_EQ(world.Warnings().size(), 3u);
}

TEST(CallerSettingsTest, WithoutAHomeFolderATildePathShowsTheDefaultWithOneWarning) {
    // The cast gives the whole list one type, const char*, which the loop needs to deduce it.
    // Unset, empty and relative values all count as naming no home folder.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(home ? home : "(unset)");
        const HomeVariable variable(home);
        TestWorld world;
        CallerSettings& caller = CallerSettings::For(world.rt);
        caller.SetPhotoPath("~/me.jpg");
        EXPECT_FALSE(caller.Photo());
        EXPECT_FALSE(caller.Photo());
        EXPECT_THAT(
            world.Warnings(),
            ElementsAre(HasSubstr(
                "[Caller] the photo path '~/me.jpg' starts in the home folder, but HOME does not name one")));
    }
}

TEST(CallerPortraitTest, TheMiddleSquareScaledDownAndRound) {
    // 1200 x 800: a red band 200 wide on each side, green in the middle square.
    engine::DecodedPicture picture{1200, 800, std::vector<std::uint8_t>(1200u * 800u * 4u)};
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 1200; ++x) {
            std::uint8_t* px = &picture.rgba[(static_cast<std::size_t>(y) * 1200 + x) * 4];
            // The middle square is 800 wide, so 400 columns go, 200 from each side, and columns
            // 200 to 999 stay.
            const bool side = x < 200 || x >= 1000;
            px[0] = side ? 255 : 0;
            px[1] = side ? 0 : 255;
            px[3] = 255;
        }
    }
    const auto sprite = CallerPortrait::Make(picture);
    ASSERT_EQ(sprite->Width(), CallerPortrait::kMaxSide);
    ASSERT_EQ(sprite->Height(), CallerPortrait::kMaxSide);
    const auto pixel = [&](int x, int y) {
        return &sprite->Pixels()[(static_cast<std::size_t>(y) * sprite->Width() + x) * 4];
    };
    const int mid = CallerPortrait::kMaxSide / 2;
    EXPECT_EQ(pixel(mid, mid)[1], 255);
    EXPECT_EQ(pixel(mid, mid)[3], 255);
    // Nothing of the red bands is left; the circle's edge touches the square's sides.
    EXPECT_EQ(pixel(1, mid)[0], 0);
    EXPECT_EQ(pixel(1, mid)[3], 255);
    // A corner is about 0.7 of the side away from the middle while the circle's radius is 0.5, so
    // it must be fully transparent.
    EXPECT_EQ(pixel(0, 0)[3], 0);
    EXPECT_EQ(pixel(CallerPortrait::kMaxSide - 1, CallerPortrait::kMaxSide - 1)[3], 0);
    // A small picture keeps its size.
    engine::DecodedPicture small{30, 40, std::vector<std::uint8_t>(30u * 40u * 4u, 255)};
    // The square's side is the shorter one, 30, and it is not scaled up to kMaxSide.
    EXPECT_EQ(CallerPortrait::Make(small)->Width(), 30);
}

}  // namespace
