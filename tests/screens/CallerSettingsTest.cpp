#include "screens/CallerSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/PreferencesStore.h"
#include "screens/CallerPortrait.h"
#include "support/TestWorld.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::filesystem::path kPictures = TestWorld::SourceDir() / "tests/data/pictures";

TEST(CallerSettingsTest, SavedSettingsAreReadBackByTheNextRun) {
    TestWorldOptions options;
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
    prefs.SetString(CallerSettings::kNameKey, "A\x80\nnne" + std::string(40, 'x'));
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
    EXPECT_EQ(caller.Photo(), photo);

    caller.SetPhotoPath((kPictures / "make-pictures.sh").string());
    EXPECT_FALSE(caller.Photo());
    EXPECT_FALSE(photo);
    EXPECT_EQ(world.Warnings().size(), 2u);
    EXPECT_THAT(world.Warnings().back(), HasSubstr("neither a PNG nor a JPEG"));
}

TEST(CallerPortraitTest, TheMiddleSquareScaledDownAndRound) {
    // 1200 x 800: a red band 200 wide on each side, green in the middle square.
    engine::DecodedPicture picture{1200, 800, std::vector<std::uint8_t>(1200u * 800u * 4u)};
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 1200; ++x) {
            std::uint8_t* px = &picture.rgba[(static_cast<std::size_t>(y) * 1200 + x) * 4];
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
    EXPECT_EQ(pixel(0, 0)[3], 0);
    EXPECT_EQ(pixel(CallerPortrait::kMaxSide - 1, CallerPortrait::kMaxSide - 1)[3], 0);
    // A small picture keeps its size.
    engine::DecodedPicture small{30, 40, std::vector<std::uint8_t>(30u * 40u * 4u, 255)};
    EXPECT_EQ(CallerPortrait::Make(small)->Width(), 30);
}

}  // namespace
