/*
 * Checks static helpers that clean up event names, look for spaces, tell a tablet by its screen
 * and give the paths of configuration files. The name checks run on tables of inputs and results,
 * and one of them also swaps ICU's process-wide default locale through a scope object that puts it
 * back. The tablet check writes screen figures into the test world's device before it asks. The
 * path check ends one world and starts another to show that the first result is kept.
 */
#include "tsdk/analytics/TSDKServices.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace {

using TSDK::TSDKServices;

struct NameCase {
    TSDK::NullableText input;
    std::string expected;
};

// A tab shows how the steps differ: at the ends of "\t Home\n" it is trimmed away, but inside
// "a\tb" it is neither trimmed nor turned into "_", so the name is refused. One refused character
// replaces the whole name with "invalid_name"; nothing of the input is kept.
TEST(TSDKServicesTest, ValidateEventNameNormalizesPlacementNames) {
    const std::vector<NameCase> cases = {
        // Missing names; emptiness is tested before trimming.
        {std::nullopt, "not_specified"},
        {"", "not_specified"},
        {"   ", ""},
        // The screens' placements.
        {"Call Audio", "call_audio"},
        {"Call Video", "call_video"},
        {"Home", "home"},
        {"Menu", "menu"},
        {"Chat", "chat"},
        {"Next", "next"},
        // Trimming happens before spaces turn into "_"; inner runs are kept one for one.
        {"  Home  ", "home"},
        {"Main  Menu", "main__menu"},
        {"\t Home\n", "home"},
        {"\u00A0Home\u3000", "home"},  // no-break and ideographic spaces are white space too
        // Anything but letters, decimal digits, nonspacing marks and connector punctuation.
        {"shop!", "invalid_name"},
        {"a\tb", "invalid_name"},
        {"a-b", "invalid_name"},
        {"level.2", "invalid_name"},
        {"\u2167", "invalid_name"},         // a roman numeral is a number, not a decimal digit
        {"win\U0001F600", "invalid_name"},  // emoji
        {"\xff\xfe", "invalid_name"},       // malformed UTF-8
        {"snake_case_2", "snake_case_2"},
        {"M\u00E9nu", "m\u00E9nu"},        // letters beyond ASCII
        {"Me\u0301nu", "me\u0301nu"},      // a combining accent is a nonspacing mark
        {"a\u203Fb", "a\u203Fb"},          // undertie: connector punctuation
        {"\u0663\u0664", "\u0663\u0664"},  // Arabic-Indic digits
        {"\u0391\u0392\u0393", "\u03B1\u03B2\u03B3"},
    };
    for (const NameCase& c : cases) {
        // A null input has no text to convert, so it gets a label of its own. The quotes make
        // blank names visible in the trace.
        SCOPED_TRACE(c.input ? "'" + std::string(*c.input) + "'" : std::string("null"));
        EXPECT_EQ(TSDKServices::ValidateEventName(c.input), c.expected);
    }
}

// Keeps ICU's default locale at `name` for its own lifetime. The default belongs to the whole
// process, so without the restoring destructor a Turkish locale would stay in force for later
// tests and change how they lower-case "I". Objects of this class must end in the reverse order of
// their creation for the right locale to come back.
class DefaultLocale {
  public:
    // `saved_` is initialized before the body runs, so it takes the old default before Set
    // replaces it.
    explicit DefaultLocale(const char* name) : saved_(icu::Locale::getDefault()) { Set(icu::Locale(name)); }
    ~DefaultLocale() { Set(saved_); }

  private:
    static void Set(const icu::Locale& locale) {
        // ICU functions do nothing when the status handed in already holds a failure, so it has to
        // start out as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
        EXPECT_TRUE(U_SUCCESS(status));
    }
    icu::Locale saved_;
};

// Turkish has a dotted and a dotless i: capital "I" becomes U+0131 and U+0130 becomes a plain "i".
// The same "TITLE" gives "title" under en_US a moment later, so the locale has to be read at the
// call and not remembered from the first use.
TEST(TSDKServicesTest, ValidateEventNameLowerCasesByTheCurrentCulture) {
    {
        DefaultLocale turkish("tr_TR");
        EXPECT_EQ(TSDKServices::ValidateEventName("TITLE"), "t\u0131tle");
        EXPECT_EQ(TSDKServices::ValidateEventName("\u0130stanbul"), "istanbul");
    }
    // The block above has ended, so the Turkish object has already put the earlier default back,
    // and that is what this one saves.
    DefaultLocale english("en_US");
    EXPECT_EQ(TSDKServices::ValidateEventName("TITLE"), "title");
}

// U+0020 alone counts. Tab, newline and no-break space do not, although ValidateEventName trims
// all three from the ends of a name.
TEST(TSDKServicesTest, IsContainWhiteSpaceCountsOnlyTheSpace) {
    EXPECT_TRUE(TSDKServices::IsContainWhiteSpace(" "));
    EXPECT_TRUE(TSDKServices::IsContainWhiteSpace("Call Audio"));
    EXPECT_FALSE(TSDKServices::IsContainWhiteSpace(""));
    EXPECT_FALSE(TSDKServices::IsContainWhiteSpace("a\tb\nc"));
    EXPECT_FALSE(TSDKServices::IsContainWhiteSpace("a\u00A0b"));
}

struct ScreenCase {
    int width;
    int height;
    float dpi;
    engine::Platform platform;
    bool tablet;
};

// The diagonal in inches comes from both sides divided by the density: 500x1200 at 200 is 2.5 by
// 6, so 6.5, which passes, while 1199 gives about 6.495 and fails. 799x700 at 100 measures about
// 10.6 inches and is still refused for its sides. The desktop rows repeat a size that passes on
// Android, which leaves the platform as the only reason for the refusal.
TEST(TSDKServicesTest, IsTabletNeedsAMobilePlatformALongSideAndALargeDiagonal) {
    using engine::Platform;
    const std::vector<ScreenCase> cases = {
        {1080, 1920, 480, Platform::Android, false},  // about 4.59 inches
        {1600, 2560, 320, Platform::Android, true},   // about 9.43 inches
        {2560, 1600, 320, Platform::IPhone, true},
        {799, 700, 100, Platform::Android, false},  // large, but no side reaches 800
        {800, 600, 100, Platform::Android, true},   // exactly 800 passes
        {500, 1200, 200, Platform::Android, true},  // exactly 6.5 inches
        {500, 1199, 200, Platform::Android, false},
        {800, 10, 0, Platform::IPhone, true},  // density 0: infinite quotients
        {1600, 2560, 320, Platform::LinuxDesktop, false},
        {1600, 2560, 320, Platform::WindowsDesktop, false},
        {1600, 2560, 320, Platform::MacDesktop, false},
    };
    TestWorld world;
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.dpi));
        // All rows write to the same device, and each sets all four fields, so nothing carries
        // over from the row before.
        engine::Device& device = world.rt.GetDevice();
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        device.dpi = c.dpi;
        device.platform = c.platform;
        EXPECT_EQ(TSDKServices::IsTablet(), c.tablet);
    }
}

TEST(TSDKServicesTest, ConfigPathsAreComputedOnceUnderTheAppsDataFolder) {
    std::string appsFlyer, ironSource, max, resources, store;
    {
        TestWorld world;
        // Made absolute and freed of "." and ".." steps, because it is compared as text below; a
        // relative resourcesDir would differ there even if it named the same folder.
        resources = std::filesystem::absolute(world.rt.Options().resourcesDir).lexically_normal().string();
        store = world.dataDir.string();
        appsFlyer = TSDKServices::APPS_FLYER_CONFIG_PATH();
        ironSource = TSDKServices::IRON_SOURCE_CONFIG_PATH();
        max = TSDKServices::MAX_CONFIG_PATH();
    }
    const std::string suffix = "/1_TSDK/Resources/";
    // Fatal, because the cut below takes this ending off by its length alone and would give a
    // meaningless folder for a path that ends otherwise.
    ASSERT_TRUE(appsFlyer.ends_with(suffix + "appsflyer_conf.json")) << appsFlyer;
    ASSERT_TRUE(ironSource.ends_with(suffix + "ironsource_conf.json")) << ironSource;
    ASSERT_TRUE(max.ends_with(suffix + "max_conf.json")) << max;
    const std::string folder =
        appsFlyer.substr(0, appsFlyer.size() - (suffix + "appsflyer_conf.json").size());
    // The packaged resources, not the preferences store's folder.
    EXPECT_EQ(folder, resources);
    EXPECT_NE(folder, store);
    EXPECT_EQ(ironSource, folder + suffix + "ironsource_conf.json");
    EXPECT_EQ(max, folder + suffix + "max_conf.json");

    // A later runtime with other folders changes nothing.
    TestWorldOptions options;
    // A folder unlike the first is what gives the check its force: paths computed anew would begin
    // with this one.
    options.resourcesDir = TestWorld::NewTempDir("resources");
    {
        TestWorld other(options);
        EXPECT_EQ(TSDKServices::APPS_FLYER_CONFIG_PATH(), appsFlyer);
        EXPECT_EQ(TSDKServices::MAX_CONFIG_PATH(), max);
    }
    // With an error_code the removal reports a failure there and does not throw, so a failed
    // clean-up does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(options.resourcesDir, ec);
}

}  // namespace
