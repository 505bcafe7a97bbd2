#pragma once
// Who calls on the timer: the caller's name, the photo file and the delay last chosen, kept in the
// preferences store ("CallerName", "CallerPhoto" texts, "CallerDelay" seconds) and read from it when the
// runtime's settings are first asked for. Each setter writes the store at once. Values read back are held to
// the same rules as typed ones (well-formed UTF-8, the length limits, one of kDelays), so a damaged store
// shows defaults, never a crash.
// The photo: a PNG or JPEG file, a path as typed (and kept so); a leading "~/" is the home folder ($HOME),
// and another relative path is taken from the data folder. It is read
// through engine::PictureFile (bounded before decoding) and made a round portrait; one that cannot be used
// gives one warning line per path set, and the default avatar shows instead (Photo() is empty).
// One per runtime (For). Main thread only.
// Usage:
//   CallerSettings& caller = CallerSettings::For(runtime);
//   caller.SetName("Anna");
//   if (auto photo = caller.Photo()) avatar->sprite = photo;

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Runtime;
}

class CallerSettings {
  public:
    static constexpr std::string_view kNameKey = "CallerName";
    static constexpr std::string_view kPhotoKey = "CallerPhoto";
    static constexpr std::string_view kDelayKey = "CallerDelay";
    // Characters of a name: what fits the call screen's name line.
    static constexpr int kNameChars = 24;
    // The delays a call may be set for, in seconds; the first is the default.
    static constexpr std::array<int, 3> kDelays = {10, 60, 300};

    explicit CallerSettings(engine::Runtime& runtime);
    static CallerSettings& For(engine::Runtime& runtime);

    // As saved; empty for the contact's own name.
    const std::string& Name() const { return name_; }
    const std::string& PhotoPath() const { return photo_; }
    int DelaySeconds() const { return delay_; }
    void SetName(std::string_view name);
    void SetPhotoPath(std::string_view path);
    // A delay outside kDelays is not taken.
    void SetDelaySeconds(int seconds);

    // The file the photo path names: "~/..." from $HOME, other relative paths from the data folder.
    // IoError for "~/..." while HOME names no absolute folder.
    std::filesystem::path PhotoFile() const;
    // The round portrait made from the photo file; empty without a path or when it cannot be used.
    engine::Ref<engine::Sprite> Photo();

  private:
    engine::Runtime& runtime_;
    std::string name_;
    std::string photo_;
    int delay_ = kDelays[0];
    // The portrait of photo_, or nothing (no path, or it failed); made once per path.
    std::unique_ptr<engine::Sprite> portrait_;
    std::string portraitOf_;
    bool portraitTried_ = false;
};
