/*
 * Keeps the caller's name, photo path and delay in memory beside their stored copies, and turns
 * the photo path into a portrait on demand. Texts go through the same cleaning and delays through
 * the same check whether they come from the store or a setter, so later code can rely on the
 * members without checking them again. The portrait is built at the first request for a path, and
 * its outcome, success or failure, is kept until the path changes.
 */
#include "screens/CallerSettings.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Error.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Limits.h"
#include "engine/core/Utf8.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/PictureFile.h"
#include "screens/CallerPortrait.h"

namespace {

std::string Clean(std::string_view text, int maxChars) {
    std::string out;
    engine::Utf8::AppendClean(out, text, static_cast<std::size_t>(maxChars));
    return out;
}

// The home folder a leading "~/" names: $HOME, when it is an absolute path.
std::filesystem::path HomeFolder(const std::string& typed) {
    const char* home = std::getenv("HOME");
    if (!home || !std::filesystem::path(home).is_absolute())
        throw engine::IoError("the photo path '" + engine::Excerpt(typed) +
                              "' starts in the home folder, but HOME does not name one");
    return home;
}

bool IsDelay(int seconds) {
    return std::find(CallerSettings::kDelays.begin(), CallerSettings::kDelays.end(), seconds) !=
           CallerSettings::kDelays.end();
}

}  // namespace

CallerSettings::CallerSettings(engine::Runtime& runtime) : runtime_(runtime) {
    const engine::PreferencesStore& prefs = runtime_.Preferences();
    name_ = Clean(prefs.GetString(kNameKey), kNameChars);
    photo_ = Clean(prefs.GetString(kPhotoKey), engine::limits::kTextFieldChars);
    const int delay = prefs.GetInt(kDelayKey, kDelays[0]);
    // A stored delay that is not on offer, such as 45, is replaced by 10 in memory; the stored
    // value is not rewritten here.
    delay_ = IsDelay(delay) ? delay : kDelays[0];
}

CallerSettings& CallerSettings::For(engine::Runtime& runtime) {
    return runtime.GetService<CallerSettings>();
}

void CallerSettings::SetName(std::string_view name) {
    name_ = Clean(name, kNameChars);
    runtime_.Preferences().SetString(kNameKey, name_);
}

void CallerSettings::SetPhotoPath(std::string_view path) {
    const std::string photo = Clean(path, engine::limits::kTextFieldChars);
    runtime_.Preferences().SetString(kPhotoKey, photo);
    // Setting the same path again keeps the earlier outcome, so a file that failed is not read
    // again.
    if (photo == photo_)
        return;
    photo_ = photo;
    // A new path is tried anew, and says anew when it cannot be used.
    portraitTried_ = false;
}

void CallerSettings::SetDelaySeconds(int seconds) {
    if (!IsDelay(seconds))
        return;
    delay_ = seconds;
    runtime_.Preferences().SetInt(kDelayKey, delay_);
}

std::filesystem::path CallerSettings::PhotoFile() const {
    // Only "~/" is read as a shell would; "~user", "$HOME" and the rest are plain names.
    if (photo_.starts_with("~/")) {
        // The search starts at the first slash, so "~/a.png" gives 2, "~//a.png" gives 3 and "~/"
        // alone gives npos, meaning the home folder itself. The extra slashes must go, because
        // joining a path that starts with one would replace the home folder instead of extending
        // it.
        const std::size_t rest = photo_.find_first_not_of('/', 1);
        const std::filesystem::path home = HomeFolder(photo_);
        return rest == std::string::npos ? home : home / photo_.substr(rest);
    }
    const std::filesystem::path path(photo_);
    return path.is_absolute() ? path : runtime_.Options().dataDir / path;
}

engine::Ref<engine::Sprite> CallerSettings::Photo() {
    if (photo_.empty())
        return {};
    if (!portraitTried_ || portraitOf_ != photo_) {
        // Marked as tried before loading, so after a failure later calls neither read the file
        // again nor repeat the warning.
        portraitTried_ = true;
        portraitOf_ = photo_;
        // The sprite is owned here, so this ends the life of the one handed out for the previous
        // path.
        portrait_.reset();
        try {
            // PhotoFile is called inside the try because it can throw as well, when HOME names no
            // absolute folder.
            portrait_ = CallerPortrait::Make(engine::PictureFile::Load(PhotoFile()));
            portrait_->SetPath("caller photo");
        } catch (const engine::Error& e) {
            runtime_.GetLog().Warning(std::string("[Caller] ") + e.what() +
                                      "; the default avatar is shown instead");
        }
    }
    return engine::Ref<engine::Sprite>(portrait_.get());
}
