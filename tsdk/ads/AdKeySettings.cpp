/*
 * Fills the built-in ad keys from a packaged JSON text and reports what it could not supply. Load
 * fetches the text and reads it through Reflect, then MissingMembers parses the same text again
 * and compares it with the field names that Reflect lists. An engine error becomes a warning and
 * empty keys, so callers get a settings object either way.
 */
#include "tsdk/ads/AdKeySettings.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/JsonRecordReader.h"
#include "engine/core/Error.h"
#include "engine/runtime/Runtime.h"
#include "tsdk/ads/ConfigureText.h"

namespace TSDK {

namespace {

// Collects the names of a record's text fields, to tell which members the settings text lacks.
class TextFieldNames final : public engine::FieldVisitor {
  public:
    std::vector<std::string> names;

    // Only the name is kept, so no key value can reach the warning built from this list.
    void Value(std::string_view name, std::string&) override { names.emplace_back(name); }
    void Value(std::string_view, bool&) override {}
    void Value(std::string_view, int&) override {}
    void Value(std::string_view, std::int64_t&) override {}
    void Value(std::string_view, float&) override {}
    void Value(std::string_view, double&) override {}
    void Value(std::string_view, engine::Vec2&) override {}
    void Value(std::string_view, engine::Vec3&) override {}
    void Value(std::string_view, engine::Color32&) override {}
    void Reference(std::string_view, engine::RefSlot&) override {}
    bool BeginRecord(std::string_view) override { return false; }
    void EndRecord() override {}
    std::optional<std::size_t> BeginArray(std::string_view, std::size_t) override { return std::nullopt; }
    void EndArray() override {}
};

void Warn(const std::string& text) {
    // Without a current runtime there is no log to write to, and the warning is dropped.
    if (engine::Runtime::HasCurrent())
        engine::Runtime::Current().GetLog().Warning(text);
}

// Names come out in Reflect's order, joined by commas: a text holding only the three keys for
// Android and iOS ad networks except "ironSourceIOSKey" and "appsFlyerDevKey" gives
// "ironSourceIOSKey, appsFlyerDevKey".
std::string MissingMembers(AdKeySettings& settings, const std::string& text) {
    TextFieldNames fields;
    settings.Reflect(fields);
    const nlohmann::json doc = engine::JsonRecordReader::Parse(text);
    std::string missing;
    for (const std::string& name : fields.names) {
        const auto member = doc.find(name);
        if (member == doc.end() || !member->is_string())
            missing += (missing.empty() ? "" : ", ") + name;
    }
    return missing;
}

}  // namespace

// These strings are the member names in the packaged text as well as the names in the warning, so
// renaming one changes the file format.
void AdKeySettings::Reflect(engine::FieldVisitor& v) {
    v.Field("ironSourceAndroidKey", ironSourceAndroidKey);
    v.Field("ironSourceIOSKey", ironSourceIOSKey);
    v.Field("admobAndroidAppID", admobAndroidAppID);
    v.Field("admobIOSAppID", admobIOSAppID);
    v.Field("appsFlyerDevKey", appsFlyerDevKey);
}

AdKeySettings AdKeySettings::Load() {
    AdKeySettings settings;
    std::string text;
    try {
        text = ConfigureText::Load(kResource);
        ConfigureText::Read(kResource, text, settings);
    } catch (const engine::Error& error) {
        // The messages name the resource and where it broke, never its contents.
        Warn(std::string(error.what()) + "; the built-in ad keys are empty");
        // A fresh object, because the read may have filled some fields before it failed.
        return AdKeySettings{};
    }
    if (const std::string missing = MissingMembers(settings, text); !missing.empty())
        Warn(std::string("the ad key settings '") + kResource + "' lack the texts " + missing +
             "; those built-in keys are empty");
    return settings;
}

}  // namespace TSDK
