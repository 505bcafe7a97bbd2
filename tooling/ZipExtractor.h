#pragma once
// Unpacks a whole ZIP archive under one folder, keeping its folder structure and overwriting files there.
// Archives are outside input: every entry is checked before anything is written, and an entry that is an
// absolute path, climbs out of the folder once normalised, is a symbolic link or would be written through
// one, names both a file and a folder, or goes past a bound of engine/core/Limits.h (entries, name length and
// depth, declared total size and packing ratio) fails the whole extraction with an IoError, leaving the
// folder as it was. Writing goes through SafeFolder: no link is followed at any step, even one planted while
// the archive is written, and each file is written under a temporary name and renamed into place once
// whole, so a file that fails (a bad checksum, a size that lies) leaves nothing, and a file there with other
// names is replaced rather than written through.
// Usage:
//   ZipExtractor::ExtractAll("/tmp/pkg.zip", "/tmp/Extract-pkg.zip");

#include <filesystem>

namespace TSDK {

class ZipExtractor {
  public:
    // IoError (and no other exception) when the archive cannot be opened or read, an entry is refused, or a
    // file cannot be written (whole files written before a failure stay; no part of a file does). The
    // archive is released in every case.
    static void ExtractAll(const std::filesystem::path& archive, const std::filesystem::path& folder);
};

}  // namespace TSDK
