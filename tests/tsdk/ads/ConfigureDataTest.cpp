/*
 * Checks how the three ads configuration records get their values. A record takes no arguments: it
 * looks up its text in the current runtime's resources, starts from defaults partly supplied by
 * the ad key settings, and then binds the text over them. An empty text keeps the defaults, a JSON
 * object replaces the whole record, and a missing or malformed text throws, while faulty key
 * settings merely give a warning. The tests therefore package the key settings and the texts
 * before they construct a record, then read its fields directly or by property name.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <string_view>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "support/TestWorld.h"
#include "tsdk/ads/AdKeySettings.h"
#include "tsdk/ads/AppsFlyerConfigureData.h"
#include "tsdk/ads/IronSourceConfigureData.h"
#include "tsdk/ads/MaxConfigureData.h"

namespace {

using TSDK::AppsFlyerConfigureData;
using TSDK::BannerPosition;
using TSDK::IronSourceConfigureData;
using TSDK::MaxConfigureData;
using TSDK::PropertyInfo;
using TSDK::PropertyType;
using TSDK::PropertyValue;

// Stand-in keys, so that the tests say where each default comes from without repeating the real ones.
constexpr const char* kTestKeys = R"({
    "ironSourceAndroidKey": "is-android", "ironSourceIOSKey": "is-ios",
    "admobAndroidAppID": "admob-android", "admobIOSAppID": "admob-ios", "appsFlyerDevKey": "af-dev"})";

// Swaps the shipped key settings for test keys before the test body runs, so a value such as
// "is-android" in a record shows that the default was used.
class ConfigureDataTest : public ::testing::Test {
  protected:
    // Packages `text` under `resource` for this test's runtime, in place of any file of that name.
    void Package(const std::string& resource, std::string text) {
        world.rt.GetResources().Add(resource, std::make_unique<engine::TextAsset>(std::move(text)));
    }
    void SetUp() override { Package(TSDK::AdKeySettings::kResource, kTestKeys); }

    TestWorld world;
};

TEST_F(ConfigureDataTest, EmptyTextsKeepTheDefaults) {
    for (const char* resource : {"ironsource_conf", "max_conf", "appsflyer_conf"})
        Package(resource, "");

    const IronSourceConfigureData ironSource;
    EXPECT_EQ(ironSource.AndroidKey, "is-android");
    EXPECT_EQ(ironSource.IOSKey, "is-ios");
    EXPECT_EQ(ironSource.AndroidAdmobAppID, "admob-android");
    EXPECT_EQ(ironSource.IOSAdmobAppID, "admob-ios");
    EXPECT_TRUE(ironSource.UseBanner);
    EXPECT_EQ(ironSource.BannerPosition, BannerPosition::Bottom);

    const MaxConfigureData max;
    EXPECT_EQ(max.SDKKey, "");
    EXPECT_EQ(max.BannerAdUnitId, "");
    EXPECT_EQ(max.InterstitialAdUnitId, "");
    EXPECT_EQ(max.RewardedAdUnitId, "");
    EXPECT_EQ(max.AndroidAdmobAppID, "admob-android");
    EXPECT_EQ(max.IOSAdmobAppID, "admob-ios");
    EXPECT_TRUE(max.UseBanner);
    EXPECT_EQ(max.BannerPosition, BannerPosition::Bottom);

    const AppsFlyerConfigureData appsFlyer;
    EXPECT_EQ(appsFlyer.DevKey, "af-dev");
    EXPECT_EQ(appsFlyer.IOSAppID, "1234567890");
    EXPECT_TRUE(appsFlyer.ApplyToPrefab);
    // An empty text is a normal way to ask for the defaults, so it logs neither a warning nor an
    // error.
    EXPECT_TRUE(world.AllLines().empty());
}

TEST_F(ConfigureDataTest, TextOverridesEveryPropertyAndUnknownMembersAreIgnored) {
    // The text differs from the defaults in each property, false against true and 0 (Top) against
    // 1 (Bottom), so a default that was kept would fail a check below. "Comment" matches no
    // property and changes nothing.
    Package("ironsource_conf", R"({"AndroidKey": "a1", "IOSKey": "i1", "AndroidAdmobAppID": "aa1",
        "IOSAdmobAppID": "ia1", "UseBanner": false, "BannerPosition": 0, "Comment": "for the build"})");
    const IronSourceConfigureData conf;
    EXPECT_EQ(conf.AndroidKey, "a1");
    EXPECT_EQ(conf.IOSKey, "i1");
    EXPECT_EQ(conf.AndroidAdmobAppID, "aa1");
    EXPECT_EQ(conf.IOSAdmobAppID, "ia1");
    EXPECT_FALSE(conf.UseBanner);
    EXPECT_EQ(conf.BannerPosition, BannerPosition::Top);
}

TEST_F(ConfigureDataTest, MembersLeftOutReplaceTheDefaultsByEmptyValues) {
    Package("ironsource_conf", R"({"UseBanner": true})");
    const IronSourceConfigureData ironSource;
    // A JSON object is taken as the complete record. {"UseBanner": true} thus turns AndroidKey
    // from "is-android" into "" and moves the banner from Bottom to Top, the value numbered 0. To
    // change one setting, a text has to repeat the others as well.
    EXPECT_EQ(ironSource.AndroidKey, "");
    EXPECT_EQ(ironSource.IOSKey, "");
    EXPECT_EQ(ironSource.AndroidAdmobAppID, "");
    EXPECT_EQ(ironSource.IOSAdmobAppID, "");
    EXPECT_TRUE(ironSource.UseBanner);
    EXPECT_EQ(ironSource.BannerPosition, BannerPosition::Top);

    // A member of the wrong kind counts as left out.
    Package("max_conf", R"({"RewardedAdUnitId": "r1", "UseBanner": "yes", "Comment": 3})");
    const MaxConfigureData max;
    EXPECT_EQ(max.RewardedAdUnitId, "r1");
    EXPECT_EQ(max.AndroidAdmobAppID, "");
    EXPECT_FALSE(max.UseBanner);
    EXPECT_EQ(max.BannerPosition, BannerPosition::Top);

    Package("appsflyer_conf", R"({"IOSAppID": "42", "Comment": "x"})");
    const AppsFlyerConfigureData appsFlyer;
    EXPECT_EQ(appsFlyer.DevKey, "");
    EXPECT_EQ(appsFlyer.IOSAppID, "42");
    EXPECT_FALSE(appsFlyer.ApplyToPrefab);
}

TEST(ConfigureDataBannerTest, BannerPositionIsReadAsItsNumber) {
    for (const auto& [text, expected] : {std::pair{R"({"BannerPosition": 1})", BannerPosition::Bottom},
                                         std::pair{R"({"BannerPosition": 0})", BannerPosition::Top}}) {
        SCOPED_TRACE(text);
        TestWorld world;
        world.rt.GetResources().Add(TSDK::AdKeySettings::kResource,
                                    std::make_unique<engine::TextAsset>(kTestKeys));
        world.rt.GetResources().Add("ironsource_conf", std::make_unique<engine::TextAsset>(text));
        EXPECT_EQ(IronSourceConfigureData().BannerPosition, expected);
    }
}

TEST_F(ConfigureDataTest, BindDataOnAnEmptyTextKeepsTheCurrentValues) {
    Package("ironsource_conf", "");
    IronSourceConfigureData conf;
    conf.AndroidKey = "changed";
    conf.UseBanner = false;
    // Binding again doesn't go back to the defaults: "changed" and false stay, where a new record
    // would have "is-android" and true.
    conf.BindData();
    EXPECT_EQ(conf.AndroidKey, "changed");
    EXPECT_FALSE(conf.UseBanner);
}

TEST_F(ConfigureDataTest, BindDataOnARefusedTextKeepsTheCurrentValues) {
    Package("ironsource_conf", "");
    IronSourceConfigureData conf;
    conf.AndroidKey = "changed";
    // A second runtime, current while it lives, packages a text cut short.
    TestWorld later;
    // BindData looks up the runtime that is current at the call, not the one the record was built
    // in, so it reads this text. The text breaks off after a complete AndroidKey member.
    later.rt.GetResources().Add(
        "ironsource_conf", std::make_unique<engine::TextAsset>(R"({"AndroidKey": "new", "UseBanner": )"));
    EXPECT_THROW(conf.BindData(), engine::FormatError);
    // "changed" rather than "new": the text is refused as a whole before a field is assigned, so a
    // broken text can't leave a half-updated record.
    EXPECT_EQ(conf.AndroidKey, "changed");
    EXPECT_TRUE(conf.UseBanner);
    EXPECT_EQ(conf.BannerPosition, BannerPosition::Bottom);
}

// Two spaces are refused although an empty text is accepted: blank is not empty. The `s` suffix
// makes std::string literals of full length; as a plain C string the last one would end at the NUL
// and pass as a whole object.
TEST_F(ConfigureDataTest, TextsThatAreNotJsonObjectsFailConstruction) {
    using namespace std::string_literals;
    // A number past the range of a double is refused by the JSON library with an error of another kind; the
    // last text is a whole object, then a NUL byte and more: the parser would stop at the NUL.
    for (const std::string& text :
         {"not json"s, "[1, 2]"s, "\"text\""s, "  "s, R"({"AndroidKey": "s3cr3tkey)"s,
          "{\"AndroidKey\": 1e400}"s, "{\"AndroidKey\": \"k\"}\0junk"s}) {
        SCOPED_TRACE(text);
        TestWorld world;
        world.rt.GetResources().Add(TSDK::AdKeySettings::kResource,
                                    std::make_unique<engine::TextAsset>(kTestKeys));
        world.rt.GetResources().Add("ironsource_conf", std::make_unique<engine::TextAsset>(text));
        EXPECT_THROW(IronSourceConfigureData(), engine::FormatError);
    }
    Package("max_conf", "{");
    EXPECT_THROW(MaxConfigureData(), engine::FormatError);
    Package("appsflyer_conf", "true");
    EXPECT_THROW(AppsFlyerConfigureData(), engine::FormatError);
}

TEST_F(ConfigureDataTest, TheLoggedFailureNamesTheResourceButQuotesNoKey) {
    Package("ironsource_conf", R"({"AndroidKey": "s3cr3tkey)");
    EXPECT_FALSE(world.rt.Guard([] { IronSourceConfigureData conf; }));
    ASSERT_EQ(world.Errors().size(), 1u);
    const std::string line = world.Errors()[0];
    EXPECT_TRUE(line.starts_with("FormatError: the configuration text 'ironsource_conf' is not valid JSON"))
        << line;
    // The key stands where the text breaks off, so a message that quoted the text near the error
    // would reveal it. Looking for its first letters alone catches a shortened quote too.
    EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    EXPECT_EQ(line.find("is-android"), std::string::npos) << line;
}

// Uses a new temporary folder as the resources folder, so a text that a test doesn't package is
// really missing and no shipped file takes its place.
class MissingResourceTest : public ::testing::Test {
  protected:
    MissingResourceTest() : folder(TestWorld::NewTempDir("resources")), world(Options(folder)) {}
    ~MissingResourceTest() override {
        std::error_code ec;
        // The overload with an error code reports a failed removal through `ec` instead of
        // throwing, as an exception must not leave a destructor.
        std::filesystem::remove_all(folder, ec);
    }
    static TestWorldOptions Options(const std::filesystem::path& resources) {
        TestWorldOptions options;
        options.resourcesDir = resources;
        return options;
    }
    // Must stay before `world`: members are initialized in this order, and the options for `world`
    // are made from `folder`.
    std::filesystem::path folder;
    TestWorld world;
};

TEST_F(MissingResourceTest, AMissingTextFailsConstructionNamingIt) {
    world.rt.GetResources().Add(TSDK::AdKeySettings::kResource,
                                std::make_unique<engine::TextAsset>(kTestKeys));
    EXPECT_FALSE(world.rt.Guard([] { IronSourceConfigureData conf; }));
    EXPECT_FALSE(world.rt.Guard([] { MaxConfigureData conf; }));
    EXPECT_FALSE(world.rt.Guard([] { AppsFlyerConfigureData conf; }));
    EXPECT_EQ(world.Errors(), (std::vector<std::string>{
                                  "MissingResourceError: no configuration text 'ironsource_conf' is packaged",
                                  "MissingResourceError: no configuration text 'max_conf' is packaged",
                                  "MissingResourceError: no configuration text 'appsflyer_conf' is packaged",
                              }));
}

struct KeySettingsCase {
    const char* name;
    std::optional<std::string> settings;  // nullopt: not packaged
    std::string warning;                  // the start of the one warning
    std::string admobDefault;             // what an empty "max_conf" leaves
};

// The key settings are only defaults: whatever is wrong with them, the records are still built from their
// texts, and the fault is reported once without quoting a key.
TEST_F(MissingResourceTest, FaultyKeySettingsWarnOnceAndTheRecordIsBuiltFromItsText) {
    // In the last case the usable part still counts: the Android id "a1" is kept, while the iOS
    // id, given as the number 7, is named among the lacking texts together with the two that are
    // absent.
    const std::vector<KeySettingsCase> cases = {
        {"missing", std::nullopt, "no configuration text 'Settings/ad_keys'", ""},
        {"broken", R"({"ironSourceAndroidKey": "s3cr3t)",
         "the configuration text 'Settings/ad_keys' is not valid JSON", ""},
        {"not an object", "[1]", "the configuration text 'Settings/ad_keys' is not a JSON object", ""},
        {"members left out",
         R"({"ironSourceAndroidKey": "s3cr3t", "admobAndroidAppID": "a1", "admobIOSAppID": 7})",
         "the ad key settings 'Settings/ad_keys' lack the texts ironSourceIOSKey, admobIOSAppID, "
         "appsFlyerDevKey",
         "a1"},
    };
    for (const KeySettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld caseWorld(Options(folder));
        auto package = [&caseWorld](const std::string& resource, std::string text) {
            caseWorld.rt.GetResources().Add(resource, std::make_unique<engine::TextAsset>(std::move(text)));
        };
        if (c.settings)
            package(TSDK::AdKeySettings::kResource, *c.settings);

        package("ironsource_conf", R"({"AndroidKey": "from-conf", "UseBanner": true, "BannerPosition": 0})");
        std::optional<IronSourceConfigureData> conf;
        // The optional lets the record be built inside Guard and read outside it. A failed build
        // stops the test here, because the checks below would read an empty optional.
        ASSERT_TRUE(caseWorld.rt.Guard([&conf] { conf.emplace(); }));
        EXPECT_EQ(conf->AndroidKey, "from-conf");
        EXPECT_TRUE(conf->UseBanner);
        EXPECT_EQ(conf->BannerPosition, BannerPosition::Top);

        package("max_conf", "");
        std::optional<MaxConfigureData> max;
        ASSERT_TRUE(caseWorld.rt.Guard([&max] { max.emplace(); }));
        // The empty "max_conf" leaves the defaults visible, which the "ironsource_conf" object
        // above replaced: "a1" in the last case, "" in the others.
        EXPECT_EQ(max->AndroidAdmobAppID, c.admobDefault);
        EXPECT_EQ(max->IOSAdmobAppID, "");

        const std::vector<std::string> warnings = caseWorld.Warnings();
        ASSERT_EQ(warnings.size(), 2u);  // one per record built
        EXPECT_TRUE(warnings[0].starts_with(c.warning)) << warnings[0];
        EXPECT_EQ(warnings[0].find("s3cr3t"), std::string::npos) << warnings[0];
        EXPECT_TRUE(caseWorld.Errors().empty());
    }
}

TEST_F(ConfigureDataTest, PropertiesAreListedInOrderWithTheirTypes) {
    using enum PropertyType;
    Package("ironsource_conf", "");
    Package("max_conf", "");
    Package("appsflyer_conf", "");
    // The comparison covers order as well as names and types. Through the `using enum` above, the
    // plain BannerPosition in these lists is the PropertyType value, not the enum type of the same
    // name.
    EXPECT_EQ(IronSourceConfigureData().GetProperties(),
              (std::vector<PropertyInfo>{{"AndroidKey", Text},
                                         {"IOSKey", Text},
                                         {"AndroidAdmobAppID", Text},
                                         {"IOSAdmobAppID", Text},
                                         {"UseBanner", Bool},
                                         {"BannerPosition", BannerPosition}}));
    EXPECT_EQ(MaxConfigureData().GetProperties(),
              (std::vector<PropertyInfo>{{"SDKKey", Text},
                                         {"BannerAdUnitId", Text},
                                         {"InterstitialAdUnitId", Text},
                                         {"RewardedAdUnitId", Text},
                                         {"AndroidAdmobAppID", Text},
                                         {"IOSAdmobAppID", Text},
                                         {"UseBanner", Bool},
                                         {"BannerPosition", BannerPosition}}));
    EXPECT_EQ(AppsFlyerConfigureData().GetProperties(),
              (std::vector<PropertyInfo>{{"DevKey", Text}, {"IOSAppID", Text}, {"ApplyToPrefab", Bool}}));
}

TEST_F(ConfigureDataTest, PropertyValuesAreReadByExactName) {
    Package("max_conf", R"({"BannerAdUnitId": "b1", "UseBanner": true, "BannerPosition": 1})");
    MaxConfigureData record;
    record.InterstitialAdUnitId = "set later";
    const TSDK::IConfigureData& conf = record;

    EXPECT_EQ(conf.GetPropertyValue("UseBanner"), PropertyValue(true));
    EXPECT_EQ(conf.GetPropertyValue("BannerPosition"), PropertyValue(BannerPosition::Bottom));
    EXPECT_EQ(conf.GetPropertyValue("BannerAdUnitId"), PropertyValue(std::string("b1")));
    EXPECT_EQ(conf.GetPropertyValue("InterstitialAdUnitId"), PropertyValue(std::string("set later")));
    // Left out of the text, so it is an empty string, which is still a value; an unknown name
    // gives the monostate below.
    EXPECT_EQ(conf.GetPropertyValue("RewardedAdUnitId"), PropertyValue(std::string()));
    // Wrong case, a trailing space, no name, a name that no record has, and a property of another
    // record: none is matched loosely.
    for (const char* absent : {"usebanner", "UseBanner ", "", "Comment", "AndroidKey"}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(conf.GetPropertyValue(absent))) << absent;
    }
}

TEST(PropertyValueTest, CastsFailLikeTheAdaptersExpect) {
    EXPECT_TRUE(TSDK::PropertyAs<bool>(PropertyValue(true), "UseBanner"));
    EXPECT_EQ(TSDK::PropertyAs<BannerPosition>(PropertyValue(BannerPosition::Top), "BannerPosition"),
              BannerPosition::Top);
    // No value and a value of the wrong type fail differently, and the text "true" is not
    // converted to a bool. PropertyText is the lenient one: it answers "" for a value that is
    // absent or not a text, instead of throwing.
    EXPECT_THROW(TSDK::PropertyAs<bool>(PropertyValue(), "UseBanner"), engine::NullReferenceError);
    EXPECT_THROW(TSDK::PropertyAs<bool>(PropertyValue(std::string("true")), "UseBanner"),
                 engine::InvalidCastError);
    EXPECT_EQ(TSDK::PropertyText(PropertyValue(std::string("key"))), "key");
    EXPECT_EQ(TSDK::PropertyText(PropertyValue(true)), "");
    EXPECT_EQ(TSDK::PropertyText(PropertyValue()), "");
}

TEST(PackagedConfigurationTest, ShippedTextsBuildEveryRecordFromTheKeySettings) {
    TestWorld world;  // the repo's Resources/
    const TSDK::AdKeySettings keys = TSDK::AdKeySettings::Load();
    // The shapes the build settings have; the values themselves stay out of the code.
    // (A plain matcher: <regex> trips -Wmaybe-uninitialized in some sanitizer builds.)
    const auto run = [](std::string_view s, std::size_t n, int (*is)(int)) {
        // The length is checked as well, since all_of is true for an empty range. The cast is
        // needed because the character functions are undefined for negative char values.
        return s.size() == n && std::all_of(s.begin(), s.end(),
                                            [is](char c) { return is(static_cast<unsigned char>(c)) != 0; });
    };
    const auto admobId = [&](std::string_view s) {
        // 38 = 11 for the prefix + 16 digits + the '~' at index 27 + 10 digits. The size check has
        // to come first: s[27] and substr(28) rely on it.
        return s.size() == 38 && s.substr(0, 11) == "ca-app-pub-" && run(s.substr(11, 16), 16, isdigit) &&
               s[27] == '~' && run(s.substr(28), 10, isdigit);
    };
    EXPECT_TRUE(run(keys.ironSourceAndroidKey, 9, isalnum));
    EXPECT_TRUE(run(keys.ironSourceIOSKey, 9, isalnum));
    EXPECT_TRUE(admobId(keys.admobAndroidAppID));
    EXPECT_TRUE(admobId(keys.admobIOSAppID));
    EXPECT_TRUE(run(keys.appsFlyerDevKey, 22, isalnum));

    const IronSourceConfigureData ironSource;
    EXPECT_EQ(ironSource.AndroidKey, keys.ironSourceAndroidKey);
    EXPECT_TRUE(ironSource.UseBanner);
    EXPECT_EQ(ironSource.BannerPosition, BannerPosition::Bottom);
    EXPECT_EQ(MaxConfigureData().IOSAdmobAppID, keys.admobIOSAppID);
    EXPECT_EQ(AppsFlyerConfigureData().DevKey, keys.appsFlyerDevKey);
    // The shipped files must build the records without a single warning, so a key missing from the
    // settings would show here.
    EXPECT_TRUE(world.AllLines().empty());
}

}  // namespace
