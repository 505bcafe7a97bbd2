#include "tooling/PackageInstaller.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <utility>

#include "engine/core/Error.h"
#include "engine/runtime/Runtime.h"
#include "tooling/OffFrameStep.h"
#include "tooling/SafeFolder.h"
#include "tooling/SafePath.h"
#include "tooling/ZipExtractor.h"

namespace fs = std::filesystem;

namespace TSDK {

namespace {

// File-system failures reach the task's owner as the IoError they are.
std::exception_ptr AsIoError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const fs::filesystem_error& e) {
        return std::make_exception_ptr(engine::IoError(e.what()));
    } catch (...) {
        return std::current_exception();
    }
}

// The first package file under `folder`, by path order, so that the same archive always picks the same one.
std::optional<fs::path> FindAssetPackage(const fs::path& folder) {
    std::optional<fs::path> first;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file() || item.is_symlink())
            continue;
        if (!item.path().filename().string().ends_with(PackageInstaller::kAssetPackageExtension))
            continue;
        if (!first || item.path() < *first)
            first = item.path();
    }
    return first;
}

// The top-level folders are taken by name order: the first is the archive's root folder.
std::optional<std::string> FirstTopLevelFolder(const fs::path& folder) {
    std::optional<std::string> first;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (!fs::is_directory(item.symlink_status()))
            continue;
        const std::string name = item.path().filename().string();
        if (!first || name < *first)
            first = name;
    }
    return first;
}

std::string ImportEntryText(const std::string& entry) {
    return "the import entry \"" + entry + "\"";
}

fs::path ImportSource(const fs::path& rootFolder, const std::string& entry) {
    const auto relative = SafePath::Relative(entry);
    if (!relative)
        throw engine::IoError(ImportEntryText(entry) + " leads outside the archive's root folder");
    const fs::path source = rootFolder / *relative;
    SafePath::RequireInside(rootFolder, source, ImportEntryText(entry), true);
    SafePath::RequireNoLink(source, ImportEntryText(entry));
    return source;
}

// The data folder's child named by the entry's last piece. The piece must name a folder of its own: an empty
// one ("Tools/"), "." or ".." would copy over the data folder itself or beside it.
fs::path ImportTarget(const std::string& entry) {
    const std::string piece = entry.substr(entry.rfind('/') + 1);
    if (piece.empty() || piece == "." || piece == ".." || piece.find('\\') != std::string::npos) {
        throw engine::IoError(ImportEntryText(entry) + " names no folder to copy into the data folder");
    }
    const fs::path dataFolder = engine::Runtime::Current().Options().dataDir;
    if (dataFolder.empty())
        throw engine::IoError("the app has no data folder to copy " + entry + " into");
    const fs::path target = dataFolder / piece;
    SafePath::RequireInside(dataFolder, target, "the copy target of " + ImportEntryText(entry));
    return target;
}

// Copies the tree at `source` into `out` under `relative`, through descriptors that follow no link; each file
// is replaced whole rather than written through, so a link or second name planted in the target changes
// nothing outside it.
void CopyInto(const fs::path& source, const SafeFolder& out, const fs::path& relative) {
    out.MakeFolders(relative);
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (const auto& item : fs::directory_iterator(source)) {
        const fs::file_status status = item.symlink_status();
        if (fs::is_regular_file(status)) {
            files.push_back(item.path());
        } else if (fs::is_directory(status)) {
            folders.push_back(item.path());
        } else {
            // A link could pull in files from anywhere, and a pipe or device has no content to copy.
            throw engine::IoError("cannot copy " + item.path().string() + ": not a plain file or folder");
        }
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw engine::IoError("cannot read " + file.string());
        out.WriteFile(relative / file.filename(), [&in, &file](char* buffer, std::size_t size) {
            in.read(buffer, static_cast<std::streamsize>(size));
            if (in.bad())
                throw engine::IoError("cannot read " + file.string());
            return static_cast<std::size_t>(in.gcount());
        });
    }
    for (const fs::path& folder : folders)
        CopyInto(folder, out, relative / folder.filename());
}

}  // namespace

struct PackageInstaller::Import {
    PackageTask task;
    std::vector<std::string> entries;
    fs::path rootFolder;
    std::size_t next = 0;
    std::size_t copied = 0;
};

// What the extraction found, left by its thread for the main thread.
struct PackageInstaller::Extracted {
    std::optional<fs::path> package;
    std::optional<fs::path> rootFolder;  // absolute
};

PackageTask PackageInstaller::UnzipAndInstall(const std::string& zipPath,
                                              const std::vector<std::string>& zipDirectoriesToImport) {
    PackageTask task;
    const fs::path zip(zipPath);
    const fs::path extractFolder = zip.parent_path() / ("Extract-" + zip.filename().string());
    auto found = std::make_shared<Extracted>();
    OffFrameStep::Run(
        [zip, extractFolder, found, importing = !zipDirectoriesToImport.empty()] {
            fs::create_directories(extractFolder);
            ZipExtractor::ExtractAll(zip, extractFolder);
            found->package = FindAssetPackage(extractFolder);
            if (found->package || !importing)
                return;
            if (const auto root = FirstTopLevelFolder(extractFolder))
                found->rootFolder = fs::absolute(extractFolder) / *root;
        },
        [task, found, zipDirectoriesToImport](std::exception_ptr error) {
            if (!error && found->package) {
                try {
                    InstallAssetPackage(fs::absolute(*found->package).string());
                } catch (...) {
                    error = std::current_exception();
                }
            }
            if (error) {
                task.Fault(AsIoError(error));
            } else if (found->package || !found->rootFolder) {
                task.Finish(found->package.has_value());
            } else {
                RunImport(std::make_shared<Import>(Import{task, zipDirectoriesToImport, *found->rootFolder}));
            }
        });
    return task;
}

void PackageInstaller::RunImport(const std::shared_ptr<Import>& import) {
    try {
        while (import->next < import->entries.size()) {
            const std::string& entry = import->entries[import->next++];
            const fs::path source = ImportSource(import->rootFolder, entry);
            if (!fs::is_directory(source))
                continue;  // not in this archive: the task will end false
            // Checked here, where the data folder is known; the copy itself refuses links on its way.
            const fs::path target = ImportTarget(entry);
            OffFrameStep::Run([source = source.string(), target = target.string()] { Copy(source, target); },
                              [import](std::exception_ptr error) {
                                  if (error) {
                                      import->task.Fault(AsIoError(error));
                                      return;
                                  }
                                  ++import->copied;
                                  RunImport(import);
                              });
            return;
        }
    } catch (...) {
        import->task.Fault(AsIoError(std::current_exception()));
        return;
    }
    // Outside the try: what a completion callback throws is not the task's failure.
    import->task.Finish(import->copied == import->entries.size());
}

void PackageInstaller::InstallAssetPackage(const std::string&) {}

void PackageInstaller::Copy(const std::string& sourceDirectory, const std::string& targetDirectory) {
    const fs::path source(sourceDirectory);
    const fs::path target(targetDirectory);
    try {
        if (!fs::is_directory(source))
            throw engine::IoError("cannot copy " + sourceDirectory + ": no such folder");
        const fs::path inSource = fs::weakly_canonical(fs::absolute(target))
                                      .lexically_relative(fs::weakly_canonical(fs::absolute(source)));
        if (!inSource.empty() && *inSource.begin() != "..") {
            throw engine::ArgumentError("cannot copy " + sourceDirectory + " into itself (" +
                                        targetDirectory + ")");
        }
        CopyAll(source, target);
    } catch (const fs::filesystem_error& e) {
        throw engine::IoError(e.what());
    }
}

void PackageInstaller::CopyAll(const fs::path& source, const fs::path& target) {
    CopyInto(source, SafeFolder::Open(target), fs::path());
}

}  // namespace TSDK
