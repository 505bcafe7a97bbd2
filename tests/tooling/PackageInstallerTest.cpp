/*
 * Exercises the installation of a zip archive: it is extracted into a folder beside itself, then
 * either a package found inside is handed on or the listed folders are copied into the data
 * folder. Most tests pack a real archive with libzip, start a task, run frames until it ends and
 * compare folder trees and file bytes. Others call the extractor, the copy or the folder writer
 * directly, where the exception itself matters. Throughout, nothing may be written outside the
 * target folders, and an archive refused for its declared contents leaves nothing extracted.
 */
#include "tooling/PackageInstaller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Error.h"
#include "support/TestWorld.h"
#include "tooling/SafeFolder.h"
#include "tooling/ZipExtractor.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using TSDK::PackageInstaller;
using TSDK::PackageTask;

// An aggregate, so tables can spell entries in place: {"Root/link", "../../evil", true} is a link
// to "../../evil".
struct ZipEntry {
    std::string name;
    std::string content;  // a folder when the name ends with '/'; the link target for a symbolic link
    bool symlink = false;
    bool stored = false;  // kept as is rather than deflated, so a test can find and spoil its bytes
};

// Returns void because the ASSERT macros need it. A failed assertion leaves this function only;
// the calling test goes on with the failure recorded.
void WriteZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    // Truncating drops the entries of an earlier archive at the same path, which tests with
    // several cases repack again and again.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = 0;
        if (entry.name.ends_with('/')) {
            // A folder entry has no bytes, so its content is ignored. For {"Root/linked-folder/",
            // "/tmp", true} only the mode set below marks it as a link.
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The entries outlive the archive handle, so libzip may read their bytes at close.
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(archive);
        if (entry.stored) {
            ASSERT_EQ(zip_set_file_compression(archive, index, ZIP_CM_STORE, 0), 0);
        }
        if (entry.symlink) {
            // The Unix mode sits in the upper 16 bits of the external attributes, hence the shift.
            // The file type bits in it are what makes an entry a symbolic link; the permissions do
            // not matter here.
            const zip_uint32_t mode = S_IFLNK | 0777;
            ASSERT_EQ(zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, mode << 16), 0);
        }
    }
    // Adding entries only queues them; libzip reads the sources and writes the archive here, so an
    // error in either shows up at this point.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Makes the parent folders first, since a stream opened in a folder that does not exist fails
// without a word.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every path below `folder`, relative to it, in order.
std::vector<std::string> Tree(const fs::path& folder) {
    std::vector<std::string> paths;
    // A folder that does not exist counts as empty, so a comparison with an empty list covers both
    // "never made" and "made but left empty".
    if (!fs::exists(folder))
        return paths;
    // The iterator does not follow folder links: a planted link is listed by name, but nothing
    // behind it.
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        paths.push_back(item.path().lexically_relative(folder).generic_string());
    }
    // The order of directory iteration is unspecified, so only the sorted list can be compared.
    std::sort(paths.begin(), paths.end());
    return paths;
}

class PackageInstallerTest : public ::testing::Test {
  protected:
    // Links planted by a test are removed as links; remove_all does not follow them.
    ~PackageInstallerTest() override { fs::remove_all(base_); }

    // The archive lives in a folder below base_, so whatever a climbing entry writes shows in base_'s tree.
    fs::path Zip(const std::vector<ZipEntry>& entries) {
        WriteZip(zip_, entries);
        return zip_;
    }
    // The folder is named after the archive: downloads/pkg.zip goes to downloads/Extract-pkg.zip.
    // Since Zip() reuses one path, all cases of a test extract into the same folder unless they
    // remove it between runs.
    fs::path Extracted() const { return zip_.parent_path() / "Extract-pkg.zip"; }
    // Runs frames until the task ends: its extraction and copies run on threads of their own, and their ends
    // are taken in frames.
    PackageTask Await(const PackageTask& task) {
        // The sleep gives the worker threads time between frames. With at least 1 ms a round the
        // limit comes to 20 seconds or more, after which a task that hangs fails the test instead
        // of blocking it.
        for (int i = 0; i < 20'000 && !task.IsDone(); ++i) {
            world_.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsDone()) << "the task did not end";
        return task;
    }
    const fs::path& Data() const { return world_.dataDir; }

    TestWorld world_;
    fs::path base_ = TestWorld::NewTempDir("zip");
    // Built from base_, so it has to stay declared after it.
    fs::path zip_ = base_ / "downloads" / "pkg.zip";

    // Neither libzip nor the installer is asked to make the archive's own folder, so it must be
    // there before the first Zip().
    void SetUp() override { fs::create_directories(zip_.parent_path()); }
};

// The common archive: one root folder, a Tools folder with a nested file and an empty folder, and
// a sibling, Other, that may reach the data folder only when it is listed.
const std::vector<ZipEntry> kTools = {
    {"Root/", ""},
    {"Root/Assets/Plugins/Tools/a.txt", "A"},
    {"Root/Assets/Plugins/Tools/Deep/b.txt", "B"},
    {"Root/Assets/Plugins/Tools/Empty/", ""},
    {"Root/Assets/Other/c.txt", "C"},
};

TEST_F(PackageInstallerTest, PackageAnywhereInsideIsHandedOnAndNothingIsCopied) {
    std::vector<ZipEntry> entries = kTools;
    // The package lies outside the listed import folder and a level deeper than its neighbours, so
    // only a search of the whole tree finds it. The result is then true although Tools was listed
    // and not copied.
    entries.push_back({"Root/Assets/Other/Deeper/tools.callsimpackage", "package"});
    const PackageTask task =
        Await(PackageInstaller::UnzipAndInstall(Zip(entries).string(), {"Assets/Plugins/Tools"}));

    EXPECT_FALSE(task.IsFaulted());
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(Bytes(Extracted() / "Root/Assets/Other/Deeper/tools.callsimpackage"), "package");
    EXPECT_FALSE(fs::exists(Data() / "Tools"));
}

TEST_F(PackageInstallerTest, ImportEntryIsCopiedToTheDataFolderUnderItsLastPiece) {
    // The archive holds a.txt but not kept.txt: the copy has to replace the first and leave the
    // second, merging into the folder rather than swapping it.
    WriteBytes(Data() / "Tools/a.txt", "old");
    WriteBytes(Data() / "Tools/kept.txt", "kept");
    const PackageTask task =
        PackageInstaller::UnzipAndInstall(Zip(kTools).string(), {"Assets/Plugins/Tools"});
    int calls = 0;
    task.OnCompleted([&](const PackageTask& done) {
        ++calls;
        EXPECT_TRUE(done.Result());
    });

    // The task's end is taken in a frame and none has run since the call, so this holds however
    // fast the worker threads are. Asking for the result this early throws instead of waiting.
    EXPECT_FALSE(task.IsDone());
    EXPECT_THROW(task.Result(), std::logic_error);

    Await(task);
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Bytes(Data() / "Tools/a.txt"), "A");
    EXPECT_EQ(Bytes(Data() / "Tools/Deep/b.txt"), "B");
    EXPECT_TRUE(fs::is_directory(Data() / "Tools/Empty"));
    EXPECT_EQ(Bytes(Data() / "Tools/kept.txt"), "kept");
    EXPECT_FALSE(fs::exists(Data() / "Other"));
    EXPECT_TRUE(world_.Errors().empty());
}

TEST_F(PackageInstallerTest, MissingListedFolderIsSkippedAndTheTaskEndsFalse) {
    // The absent folder stands between two that exist, which shows that the copying goes on after
    // it. It turns the result false but is no fault.
    const PackageTask task = Await(PackageInstaller::UnzipAndInstall(
        Zip(kTools).string(), {"Assets/Plugins/Tools", "Assets/Missing", "Assets/Other"}));
    EXPECT_FALSE(task.IsFaulted()) << task.ErrorMessage();
    EXPECT_FALSE(task.Result());
    EXPECT_EQ(Bytes(Data() / "Tools/a.txt"), "A");
    EXPECT_EQ(Bytes(Data() / "Other/c.txt"), "C");
    EXPECT_FALSE(fs::exists(Data() / "Missing"));
}

// Called from a frame, the extraction and each copy run on threads of their own: the call returns with
// nothing written yet, frames go on while the disk works, and the task ends on the main thread, in a frame.
TEST_F(PackageInstallerTest, ALargeExtractionDoesNotHoldTheFrameThatStartsIt) {
    // 32 MB kept as is: a while to extract, and quick for the test to pack.
    std::string block(1u << 20, 'a');
    // The fixed seed gives the same block in every run.
    std::mt19937 random(7);
    for (char& c : block)
        c = static_cast<char>('a' + random() % 26);
    std::vector<ZipEntry> entries = {{"Root/", ""}};
    for (int i = 0; i < 32; ++i)
        entries.push_back({"Root/Assets/Plugins/Tools/part" + std::to_string(i), block, false, true});
    const fs::path zip = Zip(entries);

    const std::thread::id mainThread = std::this_thread::get_id();
    // Neither this counter nor the callback's results need a lock as long as the callback runs on
    // the main thread, which endedOn confirms.
    int frames = 0;
    int endedInFrame = -1;
    std::thread::id endedOn;
    const PackageTask task = PackageInstaller::UnzipAndInstall(zip.string(), {"Assets/Plugins/Tools"});
    task.OnCompleted([&](const PackageTask&) {
        endedOn = std::this_thread::get_id();
        endedInFrame = frames;
    });
    EXPECT_FALSE(task.IsDone());
    EXPECT_FALSE(fs::exists(Data() / "Tools")) << "the call did not wait for the extraction";

    // The counter goes up only after a frame has run. A task ending inside the third frame records
    // 2, and the loop then leaves with 3.
    for (; frames < 20'000 && !task.IsDone(); ++frames) {
        world_.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(task.Result()) << task.ErrorMessage();
    EXPECT_EQ(endedOn, mainThread);
    EXPECT_EQ(endedInFrame, frames - 1) << "ended inside the last frame run";
    EXPECT_GE(frames, 2) << "one frame takes the extraction's end, a later one the copy's";
    EXPECT_EQ(Bytes(Data() / "Tools/part31"), block);
}

TEST_F(PackageInstallerTest, EndsFalseWithNothingToImport) {
    struct Case {
        std::vector<ZipEntry> entries;
        std::vector<std::string> imports;
    };
    // Three ways to have nothing to copy: no folder listed, an archive with a loose file but no
    // root folder, and a listed folder the archive lacks. Each ends without a fault and with a
    // false result.
    const Case cases[] = {
        {kTools, {}},
        {{{"loose.txt", "no root folder"}}, {"Assets/Plugins/Tools"}},
        {kTools, {"Assets/Missing"}},
    };
    // Compared with its own earlier state, so whatever the test world keeps in the data folder
    // does not matter.
    const std::vector<std::string> before = Tree(Data());
    for (const Case& c : cases) {
        fs::remove_all(Extracted());  // a reused extraction folder would still hold the last archive's root
        const PackageTask task = Await(PackageInstaller::UnzipAndInstall(Zip(c.entries).string(), c.imports));
        EXPECT_FALSE(task.IsFaulted()) << task.ErrorMessage();
        EXPECT_FALSE(task.Result());
    }
    EXPECT_EQ(Tree(Data()), before);
}

TEST_F(PackageInstallerTest, ReextractionOverwritesFilesAndKeepsTheRest) {
    WriteBytes(Extracted() / "Root/Assets/Plugins/Tools/a.txt", "stale");
    WriteBytes(Extracted() / "Root/earlier.txt", "earlier");
    // With an empty import list the task stops after the extraction and ends false, so only the
    // extraction is on trial here.
    const PackageTask task = Await(PackageInstaller::UnzipAndInstall(Zip(kTools).string(), {}));
    EXPECT_FALSE(task.Result());
    EXPECT_EQ(Bytes(Extracted() / "Root/Assets/Plugins/Tools/a.txt"), "A");
    EXPECT_EQ(Bytes(Extracted() / "Root/earlier.txt"), "earlier");
}

TEST_F(PackageInstallerTest, UnreadableArchiveFaults) {
    WriteBytes(zip_, "this is not a zip archive");
    const PackageTask garbage =
        Await(PackageInstaller::UnzipAndInstall(zip_.string(), {"Assets/Plugins/Tools"}));
    const PackageTask missing = Await(
        PackageInstaller::UnzipAndInstall((base_ / "downloads/none.zip").string(), {"Assets/Plugins/Tools"}));
    // Both tasks have ended by now. A file that is no zip and a path without a file give the same
    // kind of error, and Result() throws it again with its own type instead of returning a value.
    for (const PackageTask& task : {garbage, missing}) {
        ASSERT_TRUE(task.IsFaulted());
        EXPECT_THAT(task.ErrorMessage(), HasSubstr("IoError: cannot open the archive"));
        EXPECT_THROW(task.Result(), engine::IoError);
        int calls = 0;
        task.OnCompleted([&](const PackageTask& t) { calls += t.IsFaulted(); });
        EXPECT_EQ(calls, 1) << "a callback added after the end runs at once";
    }
    // This is the folder of the garbage archive; the absent one would have used a folder named
    // after none.zip.
    EXPECT_TRUE(fs::is_directory(Extracted())) << "the extraction folder stays";
}

TEST_F(PackageInstallerTest, HostileEntryFaultsAndNothingIsWritten) {
    // Placed below base_, so a write to this absolute path would show in the tree compared at the
    // end of each case.
    const fs::path absolute = base_ / "absolute-evil";
    struct Case {
        ZipEntry entry;
        std::string reason;
    };
    // Both climbing names end at downloads/evil: "../evil" directly, "Root/../../evil" by going
    // down one level and up two. Links are refused for being links, wherever they point.
    const Case cases[] = {
        {{"../evil", "x"}, "\"../evil\" leads outside the extraction folder"},
        {{"Root/../../evil", "x"}, "leads outside the extraction folder"},
        {{absolute.string(), "x"}, "is an absolute path"},
        {{"Root/link", "../../evil", true}, "\"Root/link\" is a symbolic link"},
        {{"Root/linked-folder/", "/tmp", true}, "is a symbolic link"},
    };
    for (const Case& c : cases) {
        // A good entry first: the whole archive is checked before anything is written.
        const fs::path zip = Zip({{"Root/good.txt", "good"}, c.entry, {"Root/late.txt", "late"}});
        const PackageTask task = Await(PackageInstaller::UnzipAndInstall(zip.string(), {"Assets"}));
        ASSERT_TRUE(task.IsFaulted()) << c.entry.name;
        EXPECT_THAT(task.ErrorMessage(), HasSubstr(c.reason));
        EXPECT_EQ(Tree(Extracted()), std::vector<std::string>{}) << c.entry.name;
        EXPECT_FALSE(fs::exists(zip_.parent_path() / "evil"));
        EXPECT_FALSE(fs::exists(absolute));
        // The exact listing catches a stray write anywhere below base_, not just at the expected
        // names. The extraction folder itself is made before the check fails, so it is listed, but
        // empty.
        EXPECT_EQ(Tree(base_),
                  (std::vector<std::string>{"downloads", "downloads/Extract-pkg.zip", "downloads/pkg.zip"}));
    }
}

TEST_F(PackageInstallerTest, ExistingLinkInTheExtractionFolderIsNotWrittenThrough) {
    const fs::path outside = base_ / "outside";
    fs::create_directories(outside);
    fs::create_directories(Extracted());
    // The entry names in this archive are all harmless; only the link already on disk leads out.
    // Checking names is therefore not enough, and each folder on the way has to be checked as it
    // is opened.
    fs::create_directory_symlink(outside, Extracted() / "Root");
    const PackageTask task = Await(PackageInstaller::UnzipAndInstall(Zip(kTools).string(), {}));
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THAT(task.ErrorMessage(), HasSubstr("leads outside the folder"));
    EXPECT_EQ(Tree(outside), std::vector<std::string>{});
}

TEST_F(PackageInstallerTest, HostileImportEntryOrTargetFaults) {
    const fs::path outside = base_ / "outside";
    fs::create_directories(outside);
    // The last piece of "Assets/Linked" is "Linked", so its copy would land in this link and from
    // there in the outside folder.
    fs::create_directory_symlink(outside, Data() / "Linked");
    struct Case {
        std::string entry;
        std::string reason;
    };
    // The copy target is named by the entry's last piece. After a trailing slash that piece is
    // empty, and in "Assets/.." it is "..", so neither names a folder in the data folder.
    const Case cases[] = {
        {"../Root", "\"../Root\" leads outside the archive's root folder"},
        {"/etc", "\"/etc\" leads outside the archive's root folder"},
        {"Assets/Plugins/Tools/", "names no folder to copy into the data folder"},
        {"Assets/..", "names no folder to copy into the data folder"},
        {"Assets/Linked", "the copy target of the import entry \"Assets/Linked\" leads outside the folder"},
    };
    std::vector<ZipEntry> entries = kTools;
    entries.push_back({"Root/Assets/Linked/l.txt", "L"});
    const fs::path zip = Zip(entries);
    // Taken after the link was planted, so the link itself belongs to the expected tree.
    const std::vector<std::string> before = Tree(Data());
    for (const Case& c : cases) {
        const PackageTask task = Await(PackageInstaller::UnzipAndInstall(zip.string(), {c.entry}));
        ASSERT_TRUE(task.IsFaulted()) << c.entry;
        EXPECT_THAT(task.ErrorMessage(), HasSubstr(c.reason));
        EXPECT_EQ(Tree(Data()), before) << c.entry;
        EXPECT_EQ(Tree(outside), std::vector<std::string>{});
    }
}

TEST_F(PackageInstallerTest, CopyRefusesWhatCouldLeaveItsFolders) {
    const fs::path source = base_ / "src";
    WriteBytes(source / "Sub/file.txt", "f");
    fs::create_symlink("/etc/passwd", source / "Sub/passwd");

    EXPECT_THROW(PackageInstaller::Copy((base_ / "none").string(), (base_ / "to").string()), engine::IoError);
    // A copy into its own source would keep finding the folders it has just made, so it is refused
    // as a bad argument before the target exists. The same goes for copying a folder onto itself.
    EXPECT_THROW(PackageInstaller::Copy(source.string(), (source / "Sub/Inner").string()),
                 engine::ArgumentError);
    EXPECT_THROW(PackageInstaller::Copy(source.string(), source.string()), engine::ArgumentError);
    EXPECT_FALSE(fs::exists(source / "Sub/Inner"));
    try {
        PackageInstaller::Copy(source.string(), (base_ / "to").string());
        ADD_FAILURE() << "a link in the source was copied";
    } catch (const engine::IoError& e) {
        EXPECT_THAT(e.what(), HasSubstr("not a plain file or folder"));
    }
    EXPECT_FALSE(fs::exists(base_ / "to/Sub/passwd"));

    fs::remove(source / "Sub/passwd");
    fs::create_directories(base_ / "to/Sub");
    // The link points at a file that does not exist. Writing through it would create
    // elsewhere.txt, and the last check looks for just that.
    fs::create_symlink(base_ / "elsewhere.txt", base_ / "to/Sub/file.txt");
    EXPECT_THROW(PackageInstaller::Copy(source.string(), (base_ / "to").string()), engine::IoError);
    EXPECT_FALSE(fs::exists(base_ / "elsewhere.txt")) << "a target link is not written through";
}

}  // namespace

namespace {

// Failures are IoErrors, and a failed entry leaves no part of itself: not under its name, not under a
// temporary one.
TEST_F(PackageInstallerTest, AFailedExtractionThrowsIoErrorAndLeavesNoHalfWrittenFile) {
    const std::string big(300 * 1024, 'x');
    // Each round adds one level in two characters. All 3000 levels make a name of 6000 characters,
    // refused for its length; its first 200 characters make 100 levels, short enough to reach the
    // check on depth.
    std::string deepName;
    for (int i = 0; i < 3000; ++i)
        deepName += "d/";
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        // Run on the finished archive to damage it; null where the entries themselves are the
        // reason for refusal.
        std::function<void(const fs::path&)> spoil;
        std::string reason;
        std::vector<std::string> left;  // what stays of the run: whole files written before the failure
    };
    // Only the bad checksum comes to light while bytes are being written, so the entry before it,
    // ok.txt, stays. The other cases are refused from their names alone and leave nothing.
    const Case cases[] = {
        {"bad checksum",
         {{"Root/ok.txt", "fine", false, true}, {"Root/big.txt", big, false, true}},
         [](const fs::path& zip) {
             std::string bytes = Bytes(zip);
             // The entry is stored undeflated, so its run of x can be found in the archive.
             // Changing one byte of it keeps every length intact while the recorded checksum no
             // longer fits.
             bytes[bytes.rfind(std::string(1000, 'x')) + 10] = 'y';
             std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
         },
         "CRC",
         {"Root", "Root/ok.txt"}},
        {"a file then a folder of one name",
         {{"Root/a", "file"}, {"Root/a/b.txt", "in a folder"}},
         nullptr,
         "both a file and a folder named \"Root/a\"",
         {}},
        {"a 3000-level path", {{deepName + "f.txt", "deep"}}, nullptr, "has a name longer than", {}},
        {"a 100-level path", {{deepName.substr(0, 200) + "f.txt", "deep"}}, nullptr, "folders deep", {}},
    };
    for (const Case& c : cases) {
        // Starting without the folder makes the tree below show this run's files alone.
        fs::remove_all(Extracted());
        const fs::path zip = Zip(c.entries);
        if (c.spoil)
            c.spoil(zip);
        try {
            TSDK::ZipExtractor::ExtractAll(zip, Extracted());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const engine::IoError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.name;
            EXPECT_LT(std::string(e.what()).size(), 400u) << c.name << ": the entry's name is quoted in part";
        } catch (const std::exception& e) {
            // Another exception type fails this case only, and the loop goes on to the next.
            ADD_FAILURE() << c.name << ": not an IoError: " << e.what();
        }
        EXPECT_EQ(Tree(Extracted()), c.left) << c.name;
    }
}

// Bounds checked from what the archive declares, before anything is written.
TEST_F(PackageInstallerTest, ArchivesPastTheirBoundsAreRefusedBeforeAnythingIsWritten) {
    std::vector<ZipEntry> many;
    // Counting up to and including 10,000 makes 10,001 entries, one past the limit.
    for (int i = 0; i <= 10'000; ++i)
        many.push_back({"Root/" + std::to_string(i), ""});
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        std::string reason;
    };
    // 8 MiB of zeros deflate to roughly 8 KB, about 1000 to 1 against the allowed 200. The
    // harmless first entry would appear in the tree if entries were checked one at a time while
    // writing.
    const Case cases[] = {
        {"a deflate bomb",
         {{"Root/first.txt", "first"}, {"Root/zeros", std::string(8u << 20, '\0')}},
         "more than 200 times its packed size"},
        {"too many entries", many, "more than the 10000 it may"},
    };
    for (const Case& c : cases) {
        fs::remove_all(Extracted());
        try {
            TSDK::ZipExtractor::ExtractAll(Zip(c.entries), Extracted());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const engine::IoError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.name;
        }
        EXPECT_EQ(Tree(Extracted()), std::vector<std::string>{}) << c.name;
    }
    // A small file of one repeated byte is no threat.
    fs::remove_all(Extracted());
    // The ratio alone does not decide: 100,000 zeros also deflate to well under 500 bytes, past
    // 200 to 1, yet a file this small is let through.
    TSDK::ZipExtractor::ExtractAll(Zip({{"Root/zeros", std::string(100'000, '\0')}}), Extracted());
    EXPECT_EQ(fs::file_size(Extracted() / "Root/zeros"), 100'000u);
}

// Nothing is written outside the folder, whatever is planted in it, before or while it is written.
TEST_F(PackageInstallerTest, NoWriteLeavesItsFolderThroughALinkOrASecondName) {
    const fs::path outside = base_ / "outside";
    fs::create_directories(outside);
    WriteBytes(outside / "notes.txt", "someone's notes");

    // A link at the extraction folder's own path.
    fs::create_directory_symlink(outside, Extracted());
    const PackageTask task = Await(PackageInstaller::UnzipAndInstall(Zip(kTools).string(), {}));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THAT(task.ErrorMessage(), HasSubstr("symbolic link"));
    EXPECT_EQ(Tree(outside), std::vector<std::string>{"notes.txt"});
    // Removes the link, not the folder behind it, and frees the path for a real extraction folder.
    fs::remove(Extracted());

    // A second name of a file outside, in the extraction folder and in the data folder's copy.
    WriteBytes(Extracted() / "Root/Assets/Plugins/Tools/a.txt", "");
    // Writing the file and removing it leaves just its parent folders; a hard link needs them, and
    // needs the name to be free.
    fs::remove(Extracted() / "Root/Assets/Plugins/Tools/a.txt");
    // A hard link looks like any plain file, so no link check stops it. Writing in place would
    // change notes.txt through its second name; the results below require a new file put under the
    // name instead.
    fs::create_hard_link(outside / "notes.txt", Extracted() / "Root/Assets/Plugins/Tools/a.txt");
    fs::create_directories(Data() / "Tools");
    fs::create_hard_link(outside / "notes.txt", Data() / "Tools/a.txt");
    const PackageTask copied =
        Await(PackageInstaller::UnzipAndInstall(Zip(kTools).string(), {"Assets/Plugins/Tools"}));
    ASSERT_FALSE(copied.IsFaulted()) << copied.ErrorMessage();
    EXPECT_EQ(Bytes(Extracted() / "Root/Assets/Plugins/Tools/a.txt"), "A");
    EXPECT_EQ(Bytes(Data() / "Tools/a.txt"), "A");
    EXPECT_EQ(Bytes(outside / "notes.txt"), "someone's notes");

    // A folder on the way turned into a link after the folder was opened, as another process could while
    // a large entry is written.
    const TSDK::SafeFolder folder = TSDK::SafeFolder::Open(base_ / "out");
    folder.MakeFolders("sub");
    fs::remove(base_ / "out/sub");
    fs::create_directory_symlink(outside, base_ / "out/sub");
    // Hands out the content piece by piece: the first call stores 'z' and returns 1, the next
    // returns 0, which ends the file.
    const auto one = [done = false](char* buffer, std::size_t) mutable {
        buffer[0] = 'z';
        return done ? 0 : (done = true, std::size_t{1});
    };
    // The folder was real when MakeFolders made it, so that earlier check proves nothing now. The
    // write has to examine the path again and refuse the link.
    EXPECT_THROW(folder.WriteFile("sub/x.txt", one), engine::IoError);
    EXPECT_EQ(Tree(outside), std::vector<std::string>{"notes.txt"});
}

}  // namespace
