#pragma once
// Unpacks a downloaded ZIP archive next to itself, then hands the engine asset package found inside it (a
// ".callsimpackage" file) to the install step, or copies chosen folders of it into the app's data folder.
// Nothing in the app calls it; tools do, with paths of their choosing. See docs/tooling.md.
// Usage:
//   PackageTask task = PackageInstaller::UnzipAndInstall("/tmp/pkg.zip", {"Assets/Plugins/Tools"});
//   // extracted to "/tmp/Extract-pkg.zip"; "Tools" is copied into the data folder over the next frames
// Called from a frame (a runtime is running), UnzipAndInstall starts the extraction on a thread of its own
// and returns at once: the frame goes on, and a later frame takes the extraction's end, then starts each
// copy the same way in turn (OffFrameStep). The task ends on the main thread, in a frame after the call.
// With no runtime running, everything runs on the caller's thread before UnzipAndInstall returns.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tooling/PackageTask.h"

namespace TSDK {

class PackageInstaller {
  public:
    // The engine's asset-package file extension.
    static constexpr std::string_view kAssetPackageExtension = ".callsimpackage";

    // Ends true when a package was handed to InstallAssetPackage or every listed folder was copied, false
    // otherwise. Faulted when the archive cannot be read, one of its entries or of the listed folders would
    // lead outside its folder, or a copy fails; the extraction folder stays on disk in every case.
    static PackageTask UnzipAndInstall(const std::string& zipPath,
                                       const std::vector<std::string>& zipDirectoriesToImport);
    // Installing a package is an editor facility of the engine: the player has nothing to do here.
    static void InstallAssetPackage(const std::string& packagePath);
    // Copies the folder tree at sourceDirectory into targetDirectory (created if missing, with its parents),
    // overwriting files. IoError when the source is not a folder, a file cannot be copied, or below the two
    // given folders a symbolic link or special file is met in the source or at a target; ArgumentError when
    // the target lies inside the source.
    static void Copy(const std::string& sourceDirectory, const std::string& targetDirectory);

  private:
    struct Import;
    struct Extracted;

    static void CopyAll(const std::filesystem::path& source, const std::filesystem::path& target);
    // Copies the listed folders from the next one on, each off the frame; ends the task after the last.
    static void RunImport(const std::shared_ptr<Import>& import);
};

}  // namespace TSDK
