// End-to-end: the built player started on a data folder whose preferences store is damaged, replaced, or
// may not be written says so in one error line, runs the Gallery scene's screens as usual, and leaves the
// user's file exactly as it was, bytes and mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayerProcess.h"
#include "engine/log/Log.h"
#include "engine/storage/PreferencesStore.h"
#include "support/RunUnprivileged.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Through two screens to the picker wheel, one free spin (with seed 7 it wins 3 diamonds, which the wheel
// saves), back, and into the daily reward pop-up; then the diamond count is printed.
constexpr const char* kWalk = R"(frames 3
tap DemoView2/Next
frames 3
tap DemoView1/Next
frames 3
tap buttonFreeSpin
seconds 8
tap VyrPickerWheelPopUp/Close
frames 3
tap DailyReward
frames 3
dump
)";
constexpr int kTaps = 5;
// The diamonds the walk ends with: the saved 777 or, without the saved values, the default 10, plus the win.
constexpr const char* kFromSaved = "text \"780\"";
constexpr const char* kFromDefault = "text \"13\"";

constexpr const char* kStoreName = "preferences.sqlite3";

// A store as the player leaves it, several pages long, holding 777 diamonds.
void WriteStore(const fs::path& file) {
    engine::Log log;
    engine::PreferencesStore store(file, log);
    ASSERT_TRUE(store.IsPersistent());
    store.SetString("DiamondLiveData", "777");
    for (int i = 0; i < 8; ++i) {
        store.SetString("note " + std::to_string(i), std::string(3000, static_cast<char>('a' + i)));
    }
}

void Truncate(const fs::path& file, std::uintmax_t size) {
    ASSERT_GT(fs::file_size(file), size);
    fs::resize_file(file, size);
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every entry under the data folder, the folder itself included, with its mode and, for files, their bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec))) {
        return entries;
    }
    const auto describe = [](const fs::path& path) {
        const fs::file_status status = fs::symlink_status(path);
        std::ostringstream line;
        line << (fs::is_directory(status) ? "folder" : "file") << " mode " << std::oct
             << static_cast<int>(status.permissions()) << std::dec;
        if (!fs::is_directory(status)) {
            const std::string bytes = ReadBytes(path);
            line << " size " << bytes.size() << " hash " << std::hash<std::string>{}(bytes);
        }
        return line.str();
    };
    entries["."] = describe(folder);
    if (fs::is_directory(fs::symlink_status(folder))) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            entries[fs::relative(entry.path(), folder).string()] = describe(entry.path());
        }
    }
    return entries;
}

struct StoreCase {
    std::string name;
    // Prepares the data folder `data` (which holds a valid store on entry).
    std::function<void(const fs::path& data)> prepare;
    // What the one error line says; empty for a store that works.
    std::string says;
    // Whether the walk starts from the saved diamonds.
    bool savedValuesUsed = false;
    // Applied last, to the store file and to the data folder; with either the player runs as an unprivileged
    // user, as root ignores them.
    fs::perms mode = fs::perms::none;
    fs::perms folderMode = fs::perms::none;
};

void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << c.name;
}

const StoreCase kCases[] = {
    {"WorkingStore", [](const fs::path&) {}, "", true},
    {"Garbage",
     [](const fs::path& data) {
         std::mt19937 random(11);
         std::string bytes(8192, '\0');
         for (char& c : bytes) {
             c = static_cast<char>(random());
         }
         std::ofstream(data / kStoreName, std::ios::binary | std::ios::trunc) << bytes;
     },
     "it is not a preferences store"},
    {"TruncatedInsideTheFileMark", [](const fs::path& data) { Truncate(data / kStoreName, 10); },
     "it is not a preferences store"},
    {"TruncatedInsideTheHeader", [](const fs::path& data) { Truncate(data / kStoreName, 50); },
     "it is damaged"},
    {"TruncatedInsideTheFirstPage", [](const fs::path& data) { Truncate(data / kStoreName, 1000); },
     "it is damaged"},
    {"TruncatedAfterTheFirstPage", [](const fs::path& data) { Truncate(data / kStoreName, 4096); },
     "it is damaged"},
    // Page 3 holds one note at its end, so this cuts into it and drops the pages after it.
    {"TruncatedInsideALaterPage", [](const fs::path& data) { Truncate(data / kStoreName, 2 * 4096 + 2048); },
     "it is damaged"},
    {"FolderInItsPlace",
     [](const fs::path& data) {
         fs::remove(data / kStoreName);
         fs::create_directory(data / kStoreName);
         std::ofstream(data / kStoreName / "inside.txt") << "keep me";
     },
     "it is a folder, not a file"},
    {"DataFolderIsAFile",
     [](const fs::path& data) {
         fs::remove_all(data);
         std::ofstream(data) << "not a folder";
     },
     "its folder cannot be created"},
    {"ReadOnlyFile", [](const fs::path&) {}, "cannot be written (the file is read-only)", true,
     fs::perms::owner_read},
    {"ReadOnlyFolder", [](const fs::path&) {}, "cannot be written (its folder is read-only)", true,
     fs::perms::none, fs::perms::owner_read | fs::perms::owner_exec},
    {"UnreadableFile", [](const fs::path&) {}, "it cannot be opened", false, fs::perms::owner_write},
};

struct PlayerRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    std::string Encode() const {
        return std::to_string(exitCode) + "\n" + std::to_string(out.size()) + "\n" + out + err;
    }
    static PlayerRun Decode(const std::string& text) {
        PlayerRun run;
        std::istringstream in(text);
        size_t outSize = 0;
        in >> run.exitCode >> outSize;
        in.get();
        run.out.resize(outSize);
        in.read(run.out.data(), static_cast<std::streamsize>(outSize));
        run.err.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    }
};

class StoreFaultsPlayer : public ::testing::TestWithParam<StoreCase> {
  protected:
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "data", fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path dir_ = TestWorld::NewTempDir("store-faults");
};

TEST_P(StoreFaultsPlayer, SaysSoOnceKeepsRunningAndLeavesTheFileAlone) {
    const StoreCase& c = GetParam();
    const fs::path data = dir_ / "data";
    const fs::path file = data / kStoreName;
    fs::create_directories(data);
    WriteStore(file);
    c.prepare(data);
    std::ofstream(dir_ / "walk.txt") << kWalk;
    const bool modes = c.mode != fs::perms::none || c.folderMode != fs::perms::none;
    if (modes) {
        // The unprivileged user may not be able to reach the build folder (a clone under a private temp
        // folder), so it runs a copy of the player and its resources from the test's own folder.
        const fs::path player = dir_ / "player";
        fs::create_directories(player);
        fs::copy_file(PlayerProcess::Executable(), player / "callsim");
        fs::copy(PlayerProcess::Executable().parent_path() / "Resources", player / "Resources",
                 fs::copy_options::recursive);
        GiveToUnprivilegedUser(dir_);
    }
    if (c.mode != fs::perms::none) {
        fs::permissions(file, c.mode);
    }
    if (c.folderMode != fs::perms::none) {
        fs::permissions(data, c.folderMode);
    }
    const auto before = Snapshot(data);

    const auto play = [&] {
        const PlayerProcess player({"--headless", "--scene", "Gallery", "--seed", "7", "--data-dir",
                                    data.string(), "--script", (dir_ / "walk.txt").string()});
        return PlayerRun{player.exitCode, player.out, player.err};
    };
    PlayerRun run;
    if (modes) {
        const auto encoded = RunUnprivileged([&] {
            ::setenv("CALLSIM_BUILD_DIR", (dir_ / "player").c_str(), 1);
            return play().Encode();
        });
        if (!encoded) {
            GTEST_SKIP() << "root ignores file modes, and this process cannot give up root's privileges";
        }
        run = PlayerRun::Decode(*encoded);
    } else {
        run = play();
    }

    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> storeLines;
    int taps = 0;
    std::string diamonds;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) {
        if (line.find("Preferences store") != std::string::npos) {
            storeLines.push_back(line);
        }
        EXPECT_THAT(line, Not(StartsWith("> error:")));
        taps += line.starts_with("> tapped ") ? 1 : 0;
        if (line.find(" DiamondLabel [") != std::string::npos) {
            diamonds = line;
        }
    }
    EXPECT_EQ(taps, kTaps) << run.out;
    EXPECT_THAT(diamonds, HasSubstr(c.savedValuesUsed ? kFromSaved : kFromDefault));
    EXPECT_THAT(run.err, Not(HasSubstr("Preferences store")));
    if (c.says.empty()) {
        EXPECT_THAT(storeLines, IsEmpty());
        return;
    }
    ASSERT_EQ(storeLines.size(), 1u) << run.out;
    EXPECT_THAT(storeLines[0], StartsWith("[error] Preferences store \"" + file.string() + "\" "));
    EXPECT_THAT(storeLines[0], HasSubstr(c.says));
    EXPECT_THAT(storeLines[0], HasSubstr("the file was not changed"));
    EXPECT_EQ(Snapshot(data), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreFaultsPlayer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
