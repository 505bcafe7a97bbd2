#include "tooling/ZipExtractor.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Error.h"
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

struct PlannedEntry {
    zip_uint64_t index;
    std::string name;
    fs::path target;
    bool isFolder;
};

std::string Quoted(const std::string& name) {
    return "the archive entry \"" + name + "\"";
}

Archive Open(const fs::path& path) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw engine::IoError("cannot open the archive " + path.string() + ": " + reason);
    }
    return Archive(archive);
}

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // Unix archivers keep the file mode in the upper half of the external attributes.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Checks every entry before the first byte is written, so a refused archive leaves nothing behind.
std::vector<PlannedEntry> Plan(zip_t* archive, const fs::path& folder) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<PlannedEntry> plan;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive, index, 0);
        if (!raw)
            throw engine::IoError(std::string("cannot read an entry name: ") + zip_strerror(archive));
        const std::string name = raw;
        if (!name.empty() && name.front() == '/')
            throw engine::IoError(Quoted(name) + " is an absolute path");
        const auto relative = SafePath::Relative(name);
        if (!relative)
            throw engine::IoError(Quoted(name) + " leads outside the extraction folder");
        if (IsSymbolicLink(archive, index))
            throw engine::IoError(Quoted(name) + " is a symbolic link");
        const bool isFolder = name.empty() || name.back() == '/';
        if (*relative == ".") {
            if (isFolder)
                continue;  // names the extraction folder itself
            throw engine::IoError(Quoted(name) + " names no file");
        }
        const fs::path target = folder / *relative;
        SafePath::RequireInside(folder, target, Quoted(name));
        SafePath::RequireNoLink(target, Quoted(name));
        plan.push_back({index, name, target, isFolder});
    }
    return plan;
}

void WriteEntry(zip_t* archive, const PlannedEntry& entry) {
    Entry source(zip_fopen_index(archive, entry.index, 0));
    if (!source)
        throw engine::IoError("cannot read " + Quoted(entry.name) + ": " + zip_strerror(archive));
    fs::create_directories(entry.target.parent_path());
    std::ofstream out(entry.target, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw engine::IoError("cannot write " + entry.target.string() + ": " + std::strerror(errno));
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const zip_int64_t got = zip_fread(source.get(), buffer.data(), buffer.size());
        if (got < 0) {
            throw engine::IoError("cannot read " + Quoted(entry.name) + ": " +
                                  zip_file_strerror(source.get()));
        }
        if (got == 0)
            break;
        out.write(buffer.data(), static_cast<std::streamsize>(got));
        if (!out)
            throw engine::IoError("cannot write " + entry.target.string() + ": " + std::strerror(errno));
    }
    out.close();
    if (!out)
        throw engine::IoError("cannot write " + entry.target.string() + ": " + std::strerror(errno));
}

}  // namespace

void ZipExtractor::ExtractAll(const fs::path& archivePath, const fs::path& folder) {
    const Archive archive = Open(archivePath);
    fs::create_directories(folder);
    for (const PlannedEntry& entry : Plan(archive.get(), folder)) {
        if (entry.isFolder) {
            fs::create_directories(entry.target);
        } else {
            WriteEntry(archive.get(), entry);
        }
    }
}

}  // namespace TSDK
