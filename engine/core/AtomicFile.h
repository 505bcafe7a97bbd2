#pragma once
// Writes a whole file or nothing: the bytes go to a temporary name beside the file and are renamed over it
// only once written, flushed and closed, so a full disk or any other failed write leaves no part of a file
// (and the old file, if any, as it was). A path that names something other than a plain file (a device
// such as /dev/full, a pipe) is written in place, and its failure reported all the same. Usage:
//   AtomicFile::Write("shot.png", pngBytes);   // IoError naming the file and the reason
// The file's mode is that of a new file (0666 less the umask).

#include <filesystem>
#include <string_view>

namespace engine {

class AtomicFile {
  public:
    static void Write(const std::filesystem::path& file, std::string_view bytes);
};

}  // namespace engine
