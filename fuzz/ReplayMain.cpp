// Runs a fuzz target's entry function over files, without libFuzzer: the ordinary build replays the committed
// regression inputs and the seed files this way, so a fixed crasher stays fixed. Arguments are files or
// folders (read recursively); a folder that does not exist is skipped, so a target with no regression yet
// needs none. Fails when no file was run at all.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int RunFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", file.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int run = 0;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                failed += RunFile(file);
                ++run;
            }
        } else if (std::filesystem::exists(arg, ec)) {
            failed += RunFile(arg);
            ++run;
        }
    }
    std::printf("%d inputs replayed, %d unreadable\n", run, failed);
    return run == 0 || failed != 0 ? 1 : 0;
}
