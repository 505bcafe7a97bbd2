/*
 * Extracts an archive in two passes: Plan reads the directory of the archive and refuses it as a
 * whole if one entry breaks a rule, then Extract writes the planned entries in archive order. Each
 * file's bytes are pulled by SafeFolder::WriteFile from an EntryReader, which holds the real data
 * to the sizes that Plan accepted. One running byte count is shared by all the readers. ExtractAll
 * wraps both passes and turns library exceptions into IoError.
 */
#include "tooling/ZipExtractor.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Limits.h"
#include "tooling/SafeFolder.h"
#include "tooling/SafePath.h"

namespace fs = std::filesystem;

namespace TSDK {

namespace {

struct ArchiveCloser {
    // Read-only: nothing to write back, so the archive is discarded rather than closed.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// An entry that passed Plan: the raw name serves error messages, the normalised relative path is
// the one written to.
struct PlannedEntry {
    zip_uint64_t index;
    std::string name;
    fs::path relative;
    bool isFolder;
    std::uint64_t size;  // as declared
};

std::string Quoted(const std::string& name) {
    return "the archive entry \"" + engine::Excerpt(name) + "\"";
}

std::string Number(std::uint64_t value) {
    return std::to_string(value);
}

// What the archive declares against the bounds, before anything is written. Ratios are taken only past
// kArchiveRatioFloorBytes: a small file of one repeated byte is no threat.
void CheckDeclaredSizes(std::uint64_t size, std::uint64_t compressed, const std::string& what) {
    using namespace engine::limits;
    if (size > kArchiveTotalBytes)
        throw engine::IoError(what + " declares " + Number(size) + " bytes, more than the " +
                              Number(kArchiveTotalBytes) + " an archive may hold");
    // A declared packed size of 0 counts as 1, which avoids dividing by zero. The division drops
    // the remainder, so 1999 bytes from 10 count as a ratio of 199.
    if (size > kArchiveRatioFloorBytes && size / std::max<std::uint64_t>(compressed, 1) > kArchiveRatio)
        throw engine::IoError(what + " declares " + Number(size) + " bytes from " + Number(compressed) +
                              ", more than " + Number(kArchiveRatio) + " times its packed size");
}

Archive Open(const fs::path& path) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        // A failed zip_open gives a bare code and no archive to ask, so an error object is built
        // just for the text. The text is copied into reason before zip_error_fini frees it.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw engine::IoError("cannot open the archive " + path.string() + ": " + reason);
    }
    return Archive(archive);
}

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
    // A link with mode 0120777 has 0xA1FF in the upper half; masked with S_IFMT that leaves
    // 0xA000, which is S_IFLNK. The system is checked too, since other systems give these bits
    // other meanings.
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // Unix archivers keep the file mode in the upper half of the external attributes.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Checks every entry before the first byte is written, so a refused archive leaves nothing behind.
std::vector<PlannedEntry> Plan(zip_t* archive, const fs::path& folder, std::uint64_t archiveBytes) {
    using namespace engine::limits;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > kArchiveEntries)
        throw engine::IoError("the archive holds " + std::to_string(count) + " entries, more than the " +
                              Number(kArchiveEntries) + " it may");
    std::vector<PlannedEntry> plan;
    // Paths the archive uses as files and as folders, gathered over all the entries and compared
    // after the loop.
    std::set<fs::path> files;
    std::set<fs::path> folders;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive, index, 0);
        if (!raw)
            throw engine::IoError(std::string("cannot read an entry name: ") + zip_strerror(archive));
        const std::string name = raw;
        if (name.size() > kArchivePathBytes)
            throw engine::IoError(Quoted(name) + " has a name longer than " + Number(kArchivePathBytes) +
                                  " bytes");
        // Relative would refuse this as well; testing it first gives a message that says what is
        // wrong.
        if (!name.empty() && name.front() == '/')
            throw engine::IoError(Quoted(name) + " is an absolute path");
        const auto relative = SafePath::Relative(name);
        if (!relative)
            throw engine::IoError(Quoted(name) + " leads outside the extraction folder");
        // Counts the pieces of the path with the file's own name: "Assets/Tools/a.txt" is 3.
        if (static_cast<std::size_t>(std::distance(relative->begin(), relative->end())) > kArchivePathDepth)
            throw engine::IoError(Quoted(name) + " lies more than " + Number(kArchivePathDepth) +
                                  " folders deep");
        if (IsSymbolicLink(archive, index))
            throw engine::IoError(Quoted(name) + " is a symbolic link");
        // A trailing slash is what marks a folder in a ZIP. It must be read from the raw name, as
        // Relative drops it.
        const bool isFolder = name.empty() || name.back() == '/';
        // Reached by names such as "./" or "a/..". Without a trailing slash the entry claims to be
        // a file, yet has no name left to write to.
        if (*relative == ".") {
            if (isFolder)
                continue;  // names the extraction folder itself
            throw engine::IoError(Quoted(name) + " names no file");
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip fills in only the fields whose valid bits are set, so both bits are tested before
        // either size is used.
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            !(stat.valid & ZIP_STAT_COMP_SIZE))
            throw engine::IoError("cannot read the size of " + Quoted(name) + ": " + zip_strerror(archive));
        CheckDeclaredSizes(stat.size, stat.comp_size, Quoted(name));
        // Each size is bounded before it is added and the sum right after, so total never goes
        // past twice kArchiveTotalBytes. Measuring the sum against the archive's size on disk also
        // catches entries that pass one by one but together claim too much.
        total += stat.size;
        CheckDeclaredSizes(total, archiveBytes, "the archive");
        const fs::path target = folder / *relative;
        // Resolves links already on disk, such as an "Assets" in the folder that points elsewhere.
        // RequireNoLink then also refuses a link at the target that leads back inside the folder.
        SafePath::RequireInside(folder, target, Quoted(name));
        SafePath::RequireNoLink(target, Quoted(name));
        // "Assets/Tools/a.txt" adds "Assets/Tools" and "Assets", since writing the file needs both
        // as folders even when the archive has no entries for them. The path has no root, so the
        // walk up ends at an empty path.
        for (fs::path up = relative->parent_path(); !up.empty(); up = up.parent_path())
            folders.insert(up);
        (isFolder ? folders : files).insert(*relative);
        plan.push_back({index, name, *relative, isFolder, stat.size});
    }
    // Done after the loop because entries come in any order: a file "a" may stand before or after
    // "a/b.txt". The same file listed twice is let through, and the later entry replaces the
    // earlier one.
    for (const fs::path& file : files) {
        if (folders.count(file) != 0)
            throw engine::IoError("the archive has both a file and a folder named \"" +
                                  engine::Excerpt(file.string()) + "\"");
    }
    return plan;
}

// Reads one entry, holding it to the size the archive declares for it and to what the whole run may write:
// a size that lies is caught while reading, not after the disk is full.
class EntryReader {
  public:
    // Keeps references to entry and written, so both must outlive the reader; in Extract they do.
    EntryReader(zip_t* archive, const PlannedEntry& entry, std::uint64_t& written)
        : entry_(entry), written_(written) {
        source_.reset(zip_fopen_index(archive, entry.index, 0));
        if (!source_)
            throw engine::IoError("cannot read " + Quoted(entry.name) + ": " + zip_strerror(archive));
    }
    std::size_t operator()(char* buffer, std::size_t size) {
        const zip_int64_t got = zip_fread(source_.get(), buffer, size);
        // Negative covers bad packed data and a checksum that does not match, which libzip reports
        // once the entry has been read to its end.
        if (got < 0)
            throw engine::IoError("cannot read " + Quoted(entry_.name) + ": " +
                                  zip_file_strerror(source_.get()));
        read_ += static_cast<std::uint64_t>(got);
        written_ += static_cast<std::uint64_t>(got);
        // Checked before the bytes are handed back, so the chunk that goes over the limit is never
        // written. An entry declared as 10 bytes that yields 12 fails here.
        if (read_ > entry_.size)
            throw engine::IoError(Quoted(entry_.name) + " holds more than the " +
                                  std::to_string(entry_.size) + " bytes it declares");
        if (written_ > engine::limits::kArchiveTotalBytes)
            throw engine::IoError("the archive holds more than " +
                                  std::to_string(engine::limits::kArchiveTotalBytes) + " bytes");
        // 0 at the end of the entry is what ends the copy loop in WriteFile.
        return static_cast<std::size_t>(got);
    }

  private:
    const PlannedEntry& entry_;
    std::uint64_t& written_;
    std::uint64_t read_ = 0;
    Entry source_;
};

void Extract(const fs::path& archivePath, const fs::path& folder) {
    const Archive archive = Open(archivePath);
    // Must come before SafeFolder::Open, which makes the folder: a refused archive then does not
    // even leave an empty one.
    const std::vector<PlannedEntry> plan = Plan(archive.get(), folder, fs::file_size(archivePath));
    const SafeFolder out = SafeFolder::Open(folder);
    // Lives outside the loop so that the limit applies to the whole archive and does not start
    // afresh with each entry.
    std::uint64_t written = 0;
    for (const PlannedEntry& entry : plan) {
        if (entry.isFolder) {
            out.MakeFolders(entry.relative);
        } else {
            EntryReader reader(archive.get(), entry, written);
            // std::function needs a copyable callable, and the reader owns its open entry through
            // a unique_ptr. std::ref passes a reference instead, which is enough because the
            // reader outlives the call.
            out.WriteFile(entry.relative, std::ref(reader));
        }
    }
}

}  // namespace

void ZipExtractor::ExtractAll(const fs::path& archivePath, const fs::path& folder) {
    try {
        Extract(archivePath, folder);
    } catch (const engine::Error&) {
        // Engine errors already carry a full message and pass through as they are. The
        // filesystem_error below comes from calls such as file_size or weakly_canonical.
        throw;
    } catch (const fs::filesystem_error& e) {
        throw engine::IoError(e.what());
    } catch (const std::bad_alloc&) {
        throw engine::IoError("cannot extract " + archivePath.string() + ": out of memory");
    }
}

}  // namespace TSDK
