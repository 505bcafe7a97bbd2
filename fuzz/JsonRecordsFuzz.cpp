// The JSON record reader over the configuration records the app ships: the ad configuration records built
// from a fuzzed ironsource_conf, max_conf or appsflyer_conf, the key settings (Settings/ad_keys) and the
// data assets (.data.json: the daily
// rewards and the screen registry). Checks: a text either fills a record or is refused with a FormatError;
// what was read, written back and read again is the same record; a data asset loads or is refused with one
// error line, never a crash.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzWorld.h"
#include "engine/assets/JsonRecordWriter.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Error.h"
#include "framework/VyrViewInfoSystem.h"
#include "playerdata/VyrDailyRewardDataSystem.h"
#include "tests/support/TempFolder.h"
#include "tsdk/ads/AdKeySettings.h"
#include "tsdk/ads/AppsFlyerConfigureData.h"
#include "tsdk/ads/ConfigureText.h"
#include "tsdk/ads/IronSourceConfigureData.h"
#include "tsdk/ads/MaxConfigureData.h"

namespace {

template <class Record>
void ReadRecord(std::string_view text) {
    Record first;
    try {
        TSDK::ConfigureText::Read("fuzz", text, first);
    } catch (const engine::FormatError&) {
        return;
    }
    const nlohmann::json written = engine::JsonRecordWriter::Write(first);
    Record second;
    TSDK::ConfigureText::Read("fuzz", written.dump(), second);
    if (engine::JsonRecordWriter::Write(second) != written)
        FuzzFail("a record read back from its written form differs: " + written.dump());
}

// A configuration record built from `text` packaged as its resource (over the shipped key settings), or
// nothing when the text is refused.
template <class Record>
std::optional<nlohmann::json> BuildConfigureRecord(std::string_view text) {
    FuzzWorld world;
    world.rt.GetResources().Add(Record::kResource, std::make_unique<engine::TextAsset>(std::string(text)));
    try {
        Record record;
        return engine::JsonRecordWriter::Write(record);
    } catch (const engine::FormatError&) {
        return std::nullopt;
    }
}

template <class Record>
void BuildConfigureRecordTwice(std::string_view text) {
    const std::optional<nlohmann::json> written = BuildConfigureRecord<Record>(text);
    if (!written)
        return;
    if (BuildConfigureRecord<Record>(written->dump()) != written)
        FuzzFail("a configuration record built from its written form differs: " + written->dump());
}

const std::filesystem::path& ResourcesFolder() {
    static const TempFolder folder("callsim-fuzz-records");
    return folder.Path();
}

void LoadDataAsset(std::string_view text) {
    const std::filesystem::path file = ResourcesFolder() / "Fuzzed.data.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    FuzzWorld world;
    world.rt.GetResources().SetRoot(ResourcesFolder());
    int errors = 0;
    world.rt.GetLog().AddSink(
        [&](engine::LogLevel level, const std::string&) { errors += level == engine::LogLevel::Error; });
    engine::Asset* asset = world.rt.GetResources().Load("Fuzzed");
    if (!asset && errors != 1)
        FuzzFail("a data asset was refused without exactly one error line");
    if (auto* rewards = dynamic_cast<VyrDailyRewardDataSystem*>(asset)) {
        for (const DailyRewardItemData& row : rewards->DailyRewardsDatas) {
            if (rewards->GetRewardItem(row.Day) == nullptr)
                FuzzFail("a reward row is not found by its day");
        }
    }
    if (auto* views = dynamic_cast<VyrViewInfoSystem*>(asset)) {
        try {
            for (const VyrViewInfo& row : views->ViewInfos)
                views->GetStringAddress(row.ViewName);
        } catch (const engine::DuplicateKeyError&) {
            // Two rows of one name: refused by the lookup, as documented.
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    BuildConfigureRecordTwice<TSDK::IronSourceConfigureData>(text);
    BuildConfigureRecordTwice<TSDK::MaxConfigureData>(text);
    BuildConfigureRecordTwice<TSDK::AppsFlyerConfigureData>(text);
    ReadRecord<TSDK::AdKeySettings>(text);
    LoadDataAsset(text);
    return 0;
}
