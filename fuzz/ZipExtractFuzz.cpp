// The package installer's archive reader: fuzzed bytes are a ZIP archive unpacked by ZipExtractor into a
// folder a few levels down a private temporary tree. Checks: the extraction ends or fails with an error that
// carries a message; nothing appears in the tree outside the extraction folder (an entry that climbs out
// would land in one of the folders above it), and no symbolic link is made inside it.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzWorld.h"
#include "tests/support/TempFolder.h"
#include "tooling/ZipExtractor.h"

namespace fs = std::filesystem;

namespace {

// <sandbox>/a/b/run holds the archive and the extraction folder "out": an entry that climbs one, two or three
// levels out lands where the check below sees it.
const fs::path& Sandbox() {
    static const TempFolder folder("callsim-fuzz-zip");
    static const bool made = fs::create_directories(folder.Path() / "a" / "b" / "run");
    (void)made;
    return folder.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path run = Sandbox() / "a" / "b" / "run";
    const fs::path archive = run / "archive.zip";
    const fs::path out = run / "out";
    {
        std::ofstream file(archive, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        TSDK::ZipExtractor::ExtractAll(archive, out);
    } catch (const std::exception&) {
        // Refused or failed with a message, as the installer's task reports it.
    }
    const fs::path allowed[] = {Sandbox() / "a", Sandbox() / "a" / "b", run, archive, out};
    for (auto it = fs::recursive_directory_iterator(Sandbox()); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path& path = it->path();
        const std::string text = path.string();
        const bool below = text.starts_with(out.string() + "/");
        if (below && fs::is_symlink(it->symlink_status()))
            FuzzFail("the extraction made a symbolic link: " + text);
        if (!below && std::find(std::begin(allowed), std::end(allowed), path) == std::end(allowed))
            FuzzFail("the extraction wrote outside its folder: " + text);
    }
    fs::remove_all(out);
    return 0;
}
