#pragma once
// Unpacks a whole ZIP archive under one folder, keeping its folder structure and overwriting files there.
// Archives are outside input: every entry is checked before anything is written, and an entry that is an
// absolute path, climbs out of the folder once normalised, is a symbolic link or would be written through one
// fails the whole extraction with an IoError, leaving the folder as it was.
// Usage:
//   ZipExtractor::ExtractAll("/tmp/pkg.zip", "/tmp/Extract-pkg.zip");

#include <filesystem>

namespace TSDK {

class ZipExtractor {
  public:
    // IoError when the archive cannot be opened or read, an entry is refused, or a file cannot be written
    // (files written before a write failure stay). The archive is released in every case.
    static void ExtractAll(const std::filesystem::path& archive, const std::filesystem::path& folder);
};

}  // namespace TSDK
