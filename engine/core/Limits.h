#pragma once
// Every bound on input from outside, in one place: the modules that take such input read their bound here,
// and going past one is a clear error, never a crash, a stall or a full disk. docs/reliability.md gives the
// reason for each value and the hostile cases tried against it.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace engine::limits {

// Downloads (engine/net). The longest sound the app could want (ten minutes of 16-bit stereo WAV at 48 kHz,
// 115 MB) fits; a body past these is refused rather than held.
inline constexpr std::size_t kDownloadBodyBytes = 128u << 20;     // as it arrives (Content-Length)
inline constexpr std::size_t kDownloadDecodedBytes = 128u << 20;  // after content decoding (gzip, ...)
// The whole transfer: 128 MB at 4 Mbit/s takes about 270 s. A server dripping a byte every few seconds is
// never silent long enough for the idle time-out, so only this ends it.
inline constexpr std::chrono::milliseconds kDownloadTotalTime{300'000};
// What the finished downloads of one client may put together in one frame: 4 MB copied, or a quarter of
// that inflated (gzip, deflate). The rest waits for the next frame, so a large or highly compressed body is
// handled in slices of a few milliseconds instead of in one long frame.
inline constexpr std::size_t kDownloadBytesPerFrame = 4u << 20;

// ZIP archives (tooling). Checked against what the archive declares before anything is written, and again
// while writing, since a declared size may lie.
inline constexpr std::uint64_t kArchiveTotalBytes = 1ull << 30;  // all entries, uncompressed
inline constexpr std::uint64_t kArchiveEntries = 10'000;
// Uncompressed over compressed, for each entry and for the whole archive; deflate itself reaches about 1030
// only on runs of one byte, which no real package is made of.
inline constexpr std::uint64_t kArchiveRatio = 200;
// Below this an entry (or a whole archive) is not held to the ratio: a small file of one repeated byte
// cannot fill a disk.
inline constexpr std::uint64_t kArchiveRatioFloorBytes = 1u << 20;
inline constexpr std::size_t kArchivePathBytes = 1024;  // an entry's name
inline constexpr std::size_t kArchivePathDepth = 64;    // folders in an entry's name

// Images (the PNG and other loaders): checked from the file's header before any pixel is decoded.
// 16384 is the largest texture side common GPUs take; 64 Mpx is 256 MB of RGBA.
inline constexpr int kImageSide = 16384;
inline constexpr std::int64_t kImagePixels = 64ll << 20;
// A picture file named from outside (the caller's photo, engine/ui PictureFile): a phone camera's JPEG is a
// few MB, and the largest picture within the bounds above compresses far below this.
inline constexpr std::uintmax_t kPictureFileBytes = 32u << 20;

// Typed text (engine/ui TextField): the most characters a field may be set to hold. A path on this system is
// at most 4096 bytes, so a field for one needs no more.
inline constexpr int kTextFieldChars = 4096;

// The headless driver (app). A command line is short; a count past these would run for days.
inline constexpr std::size_t kDriverLineBytes = 64u << 10;
inline constexpr std::int64_t kDriverFrames = 10'000'000;  // `frames`, `monkey`: about 46 h at 60 frames/s
inline constexpr double kDriverSeconds = 7 * 24 * 3600.0;  // `seconds`: a week of game time
// `type`: a full text field of four-byte characters.
inline constexpr std::size_t kDriverTypeBytes = 4 * static_cast<std::size_t>(kTextFieldChars);

// The wall clock counts nanoseconds in 64 bits (1677 to 2262); a time set by hand (--clock, "clock") must lie
// from 1900-01-01 up to, not including, 2200-01-01, and frames stop moving the clock at the end of that
// range.
inline constexpr std::chrono::seconds kClockEarliest{-2'208'988'800};  // 1900-01-01T00:00:00Z
inline constexpr std::chrono::seconds kClockLatest{7'258'118'400};     // 2200-01-01T00:00:00Z

// Any message that quotes outside input quotes at most this many bytes of it (see Excerpt).
inline constexpr std::size_t kExcerptBytes = 80;

// A language file (util VyrLocalizationSystem): the app's own are about 4 KB, and a full translation of a
// large app (ten thousand texts of a few hundred bytes) stays under 4 MB. Parsed, a file takes about nine
// times its size in memory, so a 100 MB one would cost close to 1 GB; past this it is refused unread.
inline constexpr std::uintmax_t kLanguageFileBytes = 4u << 20;

// A language file that gave no record is read again only once it has changed on disk (its size, time of
// change or identity; see VyrLocalizationSystem): that bounds its reads by its changes, and needs no value
// here. Looking at the file's state is one stat per lookup.

}  // namespace engine::limits
