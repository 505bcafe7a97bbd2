/*
 * Turns WAV, Ogg Vorbis and MP4 bytes into a clip's length, channels, rate or picture size without
 * decoding a sample. Audio requests go through SilenceOfBytes, which picks a parser by format or
 * leading tag; each parser works out channels, rate and seconds and ends in Silence, which checks
 * them and allocates. MP4 parsing runs on one BoxWalker per call, and TracksOf gathers the parts
 * of each track that the sound and video paths share. Boxes and tracks hold views into the input,
 * so the bytes must stay alive until parsing ends.
 */
#include "engine/backend/headless/MediaHeaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Error.h"

namespace engine {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Big-endian, as MP4 stores numbers: 00 00 01 02 reads as 258. A width over 8 would shift the
// first bytes out of the result.
std::uint64_t ReadBig(Bytes bytes, std::size_t at, std::size_t width) {
    // Testing `at` first keeps the subtraction from wrapping; `at + width > size` could overflow
    // for a huge offset and pass.
    if (at > bytes.size() || bytes.size() - at < width)
        throw FormatError("the header ends early");
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// Little-endian, for WAV and Ogg fields: 44 AC 00 00 reads as 0xAC44, or 44100.
std::uint64_t ReadLittle(Bytes bytes, std::size_t at, std::size_t width) {
    if (at > bytes.size() || bytes.size() - at < width)
        throw FormatError("the header ends early");
    std::uint64_t value = 0;
    // Tests before it decrements, so the unsigned index runs from width - 1 down to 0 and stops
    // without wrapping.
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | bytes[at + i];
    return value;
}

// Answers false when the tag would run past the end, where the Read functions throw, so it can
// probe input of any length.
bool HasTag(Bytes bytes, std::size_t at, std::string_view tag) {
    return at <= bytes.size() && bytes.size() - at >= tag.size() &&
           std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
}

// One MP4 box: its four-letter type and its payload.
struct Box {
    std::string type;
    // A view into the parsed bytes, not a copy; it stays valid after the Box itself is gone.
    Bytes payload;
};

// Use one walker for a whole parse: its count runs on across calls, so the box limit covers all
// the work done. Scanning the same level twice counts its boxes twice.
class BoxWalker {
  public:
    // The boxes directly inside `bytes`, each size checked against what holds it.
    std::vector<Box> Children(Bytes bytes, int depth) {
        // The caller states the depth, since this lists one level and does not recurse. Top-level
        // boxes are 1, moov's children 2, a trak's 3, and stbl's 6.
        if (depth > MediaHeaders::kMaxDepth)
            throw FormatError("MP4 boxes nest deeper than " + std::to_string(MediaHeaders::kMaxDepth));
        std::vector<Box> boxes;
        std::size_t at = 0;
        while (at < bytes.size()) {
            if (++count_ > MediaHeaders::kMaxBoxes)
                throw FormatError("more than " + std::to_string(MediaHeaders::kMaxBoxes) + " MP4 boxes");
            std::uint64_t size = ReadBig(bytes, at, 4);
            std::size_t header = 8;
            // A size of 1 means the real size follows the type as 64 bits, making the header 16
            // bytes; 0 means the box runs to the end of its container.
            if (size == 1) {
                size = ReadBig(bytes, at + 8, 8);
                header = 16;
            } else if (size == 0) {
                size = bytes.size() - at;
            }
            // A size below its own header would make the subspan length wrap, and a size of 0 here
            // would never advance the loop. With 20 bytes left, a stated size of 24 throws.
            if (bytes.size() - at < header || size < header || size > bytes.size() - at)
                throw FormatError("an MP4 box states a size beyond what holds it");
            boxes.push_back({std::string(reinterpret_cast<const char*>(bytes.data() + at + 4), 4),
                             bytes.subspan(at + header, static_cast<std::size_t>(size) - header)});
            at += static_cast<std::size_t>(size);
        }
        return boxes;
    }

    std::optional<Box> Find(Bytes bytes, std::string_view type, int depth) {
        // The whole level is parsed before the search, so a malformed box throws even when it
        // comes after the match. With duplicates the first one wins.
        for (const Box& box : Children(bytes, depth))
            if (box.type == type)
                return box;
        return std::nullopt;
    }

  private:
    int count_ = 0;
};

// A full box's timescale and duration (mvhd, mdhd share the layout).
std::pair<std::uint64_t, std::uint64_t> ScaleAndDuration(Bytes payload) {
    const bool wide = ReadBig(payload, 0, 1) == 1;
    // Version 1 stores the two times before the timescale as 8 bytes each, version 0 as 4. After
    // the 4 bytes of version and flags, that puts the timescale at 20 or 12.
    const std::size_t at = wide ? 20 : 12;
    return {ReadBig(payload, at, 4), ReadBig(payload, at + 4, wide ? 8 : 4)};
}

// Duration 5000 at timescale 1000 gives 5.0 seconds. A zero timescale is refused before the
// division.
double Seconds(std::pair<std::uint64_t, std::uint64_t> scaleAndDuration) {
    if (scaleAndDuration.first == 0)
        throw FormatError("an MP4 header gives a timescale of 0");
    const double seconds =
        static_cast<double>(scaleAndDuration.second) / static_cast<double>(scaleAndDuration.first);
    if (seconds > MediaHeaders::kMaxSeconds)
        throw FormatError("the clip states a length over an hour");
    return seconds;
}

// A box the file lacks leaves its view empty. Find then returns nothing for it and ReadBig throws,
// so users need no separate presence check unless absence has a meaning, as it does for elst.
struct Track {
    std::string handler;
    Bytes mdia;
    Bytes stbl;
    Bytes tkhd;
    Bytes elst;
};

std::vector<Track> TracksOf(BoxWalker& walker, Bytes moov) {
    std::vector<Track> tracks;
    for (const Box& trak : walker.Children(moov, 2)) {
        if (trak.type != "trak")
            continue;
        Track track;
        for (const Box& box : walker.Children(trak.payload, 3)) {
            if (box.type == "tkhd")
                track.tkhd = box.payload;
            if (box.type == "edts")
                if (auto elst = walker.Find(box.payload, "elst", 4))
                    track.elst = elst->payload;
            if (box.type != "mdia")
                continue;
            track.mdia = box.payload;
            // The handler type sits at bytes 8 to 11 of the payload, hence the 12. A shorter box
            // leaves the handler empty, and such a track counts as neither sound nor video.
            if (auto hdlr = walker.Find(box.payload, "hdlr", 4))
                if (hdlr->payload.size() >= 12)
                    track.handler.assign(reinterpret_cast<const char*>(hdlr->payload.data()) + 8, 4);
            if (auto minf = walker.Find(box.payload, "minf", 4))
                if (auto stbl = walker.Find(minf->payload, "stbl", 5))
                    track.stbl = stbl->payload;
        }
        tracks.push_back(track);
    }
    return tracks;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        throw IoError("cannot read " + file.string());
    // Checked before the vector is sized, so an oversized file costs no memory.
    if (size > MediaHeaders::kMaxFileBytes)
        throw FormatError(file.filename().string() + " is larger than the 512 MiB a clip may be");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // A short read also fails the stream, so a file that shrank since it was measured throws
    // instead of ending in zeros.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw IoError("cannot read " + file.string());
    return bytes;
}

DecodedAudio Silence(int channels, std::uint64_t frequency, double seconds) {
    // Runs before the seconds are looked at, because a WAV rate of 0 arrives here with infinite or
    // NaN seconds. The bounds also make the later cast of the frequency to int fit.
    if (channels < 1 || channels > 8 || frequency < 1000 || frequency > 384000)
        throw FormatError("the audio header states " + std::to_string(channels) + " channels at " +
                          std::to_string(frequency) + " Hz");
    // Written as a negation so that NaN fails too; `seconds < 0` would let it through to llround.
    if (!(seconds >= 0) || seconds > MediaHeaders::kMaxSeconds)
        throw FormatError("the clip states a length over an hour");
    // Samples are counted per channel: 1.5 seconds at 44100 Hz is 66150 frames, and in stereo
    // 132300 floats.
    const auto frames = static_cast<std::size_t>(std::llround(seconds * static_cast<double>(frequency)));
    DecodedAudio pcm{.channels = channels, .frequency = static_cast<int>(frequency), .samples = {}};
    pcm.samples.assign(frames * static_cast<std::size_t>(channels), 0.0F);
    return pcm;
}

DecodedAudio WavSilence(Bytes bytes) {
    if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE"))
        throw FormatError("not a RIFF WAVE file");
    int channels = 0;
    std::uint64_t rate = 0;
    std::uint64_t frameBytes = 0;
    // Chunks start at 12, after the RIFF tag, its size and WAVE. The condition guarantees a full
    // 8-byte chunk header, so the subtraction in the size check cannot wrap.
    for (std::size_t at = 12, chunks = 0; at + 8 <= bytes.size(); ++chunks) {
        if (chunks > static_cast<std::size_t>(MediaHeaders::kMaxBoxes))
            throw FormatError("too many WAV chunks");
        const std::uint64_t size = ReadLittle(bytes, at + 4, 4);
        if (size > bytes.size() - at - 8)
            throw FormatError("a WAV chunk states a size beyond the file");
        // Offsets count from the chunk's tag: 8 bytes of header, then channels at 2, rate at 4 and
        // bytes per frame at 12 within the body.
        if (HasTag(bytes, at, "fmt ")) {
            channels = static_cast<int>(ReadLittle(bytes, at + 10, 2));
            rate = ReadLittle(bytes, at + 12, 4);
            frameBytes = ReadLittle(bytes, at + 20, 2);
        } else if (HasTag(bytes, at, "data")) {
            // The data size means nothing until fmt has given the frame size, and a zero there
            // would divide by zero.
            if (channels == 0 || frameBytes == 0)
                throw FormatError("the WAV data comes before its fmt chunk");
            // The integer division drops a trailing partial frame: 176402 bytes in 4-byte frames
            // make 44100 frames, one second at 44100 Hz.
            return Silence(channels, rate,
                           static_cast<double>(size / frameBytes) / static_cast<double>(rate));
        }
        // Chunks are padded to an even length and the size leaves the pad byte out: a 5-byte body
        // advances by 14.
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    throw FormatError("the WAV file has no data chunk");
}

DecodedAudio OggSilence(Bytes bytes) {
    // First page: the Vorbis identification packet; last page: the stream's final sample position.
    if (!HasTag(bytes, 0, "OggS"))
        throw FormatError("not an Ogg stream");
    // Byte 26 counts the entries of the segment table that follows the 27-byte page header, so
    // with one segment the packet starts at 28.
    const std::size_t segments = ReadBig(bytes, 26, 1);
    const std::size_t packet = 27 + segments;
    if (!HasTag(bytes, packet, "\x01vorbis"))
        throw FormatError("the Ogg stream is not Vorbis");
    // The packet's type byte and "vorbis" take 7 bytes and the version 4, which puts channels at
    // 11 and the rate at 12.
    const int channels = static_cast<int>(ReadLittle(bytes, packet + 11, 1));
    const std::uint64_t rate = ReadLittle(bytes, packet + 12, 4);
    // Searches backwards from the last place a page header fits, so the last page is met first.
    // The index is unsigned, so the test for 0 at the bottom must come before the decrement.
    for (std::size_t at = bytes.size() >= 27 ? bytes.size() - 27 : 0;; --at) {
        if (HasTag(bytes, at, "OggS")) {
            // The granule position counts samples per channel from the stream's start: 88200 at
            // 44100 Hz is 2 seconds.
            const std::uint64_t granule = ReadLittle(bytes, at + 6, 8);
            if (rate == 0)
                break;
            return Silence(channels, rate, static_cast<double>(granule) / static_cast<double>(rate));
        }
        if (at == 0)
            break;
    }
    throw FormatError("the Ogg stream has no last page");
}

// An MPEG-4 descriptor's length: up to four bytes of seven bits each.
std::size_t DescriptorLength(Bytes bytes, std::size_t& at) {
    // The top bit of each byte says another follows: 81 05 gives (1 << 7) | 5 = 133. `at` ends
    // just past the length, where the descriptor's body starts.
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t byte = ReadBig(bytes, at++, 1);
        length = (length << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0)
            return length;
    }
    throw FormatError("an MP4 descriptor length runs over four bytes");
}

// AAC keeps its true channel count in the esds box's AudioSpecificConfig (the sample entry often says 2);
// the sample entry's count stands when there is none.
int AacChannels(Bytes entry, int stated) {
    const std::string tag = "esds";
    // Searches the raw bytes because the sample entry puts fixed fields ahead of its child boxes,
    // so Children cannot walk it from the start.
    const auto found = std::search(entry.begin(), entry.end(), tag.begin(), tag.end());
    if (found == entry.end())
        return stated;
    std::size_t at = static_cast<std::size_t>(found - entry.begin()) + 8;  // past the tag and version/flags
    // The descriptors nest in the order 3, 4, 5. An unexpected tag falls back to the stated count,
    // while bytes that end early throw.
    if (ReadBig(entry, at++, 1) != 0x03)
        return stated;
    DescriptorLength(entry, at);
    const std::uint64_t flags = ReadBig(entry, at + 2, 1);
    at += 3 + ((flags & 0x80) ? 2 : 0) + ((flags & 0x20) ? 1 + ReadBig(entry, at + 3, 1) : 0) +
          ((flags & 0x40) ? 2 : 0);
    if (ReadBig(entry, at++, 1) != 0x04)
        return stated;
    DescriptorLength(entry, at);
    // The decoder descriptor has 13 fixed bytes before its nested one: two of type, three of
    // buffer size and two 4-byte bit rates.
    at += 13;
    if (ReadBig(entry, at++, 1) != 0x05)
        return stated;
    DescriptorLength(entry, at);
    const std::uint64_t config = ReadBig(entry, at, 2);
    // Five bits of object type and four of rate index come before the four channel bits: 0x1210 >>
    // 3 is 0x242, whose low four bits give 2.
    const int channels = static_cast<int>((config >> 3) & 0x0f);
    return channels == 0 ? stated : channels;
}

// What the edit list plays, in the movie's timescale (an encoder's priming samples are edited out); nullopt
// without one.
std::optional<std::uint64_t> EditedDuration(Bytes elst) {
    if (elst.empty())
        return std::nullopt;
    const bool wide = ReadBig(elst, 0, 1) == 1;
    // An entry is a duration, a media time and a 4-byte rate: 8 + 8 + 4 bytes in version 1, 4 + 4
    // + 4 in version 0.
    const std::size_t entry = wide ? 20 : 12;
    const std::uint64_t entries = ReadBig(elst, 4, 4);
    // Reading the count already proved that 8 bytes exist, so the subtraction cannot wrap.
    // Dividing avoids the overflow that multiplying a large count could cause.
    if (entries > (elst.size() - 8) / entry)
        throw FormatError("the MP4 edit list states more entries than it holds");
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::size_t at = 8 + static_cast<std::size_t>(i) * entry;
        const std::uint64_t mediaTime = ReadBig(elst, at + (wide ? 8 : 4), wide ? 8 : 4);
        // A media time of -1, all bits set at either width, marks an empty edit, a gap that plays
        // no media. An empty edit of 500 and a normal one of 4000 total 4000.
        const std::uint64_t empty = wide ? ~std::uint64_t{0} : 0xffffffffu;
        if (mediaTime != empty)
            total += ReadBig(elst, at, wide ? 8 : 4);
    }
    return total;
}

DecodedAudio Mp4SoundSilence(Bytes bytes) {
    BoxWalker walker;
    auto moov = walker.Find(bytes, "moov", 1);
    if (!moov)
        throw FormatError("the MP4 file has no movie header");
    // The first sound track decides the result; any later ones are not read.
    for (const Track& track : TracksOf(walker, moov->payload)) {
        if (track.handler != "soun")
            continue;
        auto mdhd = walker.Find(track.mdia, "mdhd", 4);
        auto stsd = walker.Find(track.stbl, "stsd", 6);
        if (!mdhd || !stsd)
            throw FormatError("the MP4 sound track lacks its headers");
        // stsd: version/flags, count, then the first entry's box header and AudioSampleEntry fields.
        const int channels =
            AacChannels(stsd->payload, static_cast<int>(ReadBig(stsd->payload, 8 + 8 + 16, 2)));
        // The rate is 16.16 fixed point, so the shift drops the fraction: 0xAC440000 gives 44100.
        const std::uint64_t rate = ReadBig(stsd->payload, 8 + 8 + 24, 4) >> 16;
        double seconds = Seconds(ScaleAndDuration(mdhd->payload));
        // Edits count in the movie's timescale, not the track's, so mvhd supplies the divisor. The
        // minimum lets an edit list shorten the sound but not lengthen it: 5.02 seconds of media
        // with an edit of 5000 at 1000 gives 5.0.
        if (const auto edited = EditedDuration(track.elst)) {
            const auto mvhd = walker.Find(moov->payload, "mvhd", 2);
            if (mvhd)
                seconds = std::min(seconds, Seconds({ScaleAndDuration(mvhd->payload).first, *edited}));
        }
        return Silence(channels, rate, seconds);
    }
    throw FormatError("the video has no sound track");
}

}  // namespace

VideoInfo MediaHeaders::ProbeMp4Bytes(Bytes bytes) {
    BoxWalker walker;
    auto moov = walker.Find(bytes, "moov", 1);
    if (!moov)
        throw FormatError("the MP4 file has no movie header");
    auto mvhd = walker.Find(moov->payload, "mvhd", 2);
    if (!mvhd)
        throw FormatError("the MP4 file has no movie header");
    VideoInfo info;
    info.length = Seconds(ScaleAndDuration(mvhd->payload));
    bool hasPicture = false;
    for (const Track& track : TracksOf(walker, moov->payload)) {
        if (track.handler == "soun")
            info.hasSoundTrack = true;
        // The first video track sets size and frame count; the loop goes on because a sound track
        // may follow it.
        if (track.handler != "vide" || hasPicture)
            continue;
        hasPicture = true;
        // The 8-byte times and duration of version 1 push the width from 76 to 88. Both sides are
        // 16.16 fixed point: 0x07800000 is 1920.
        const std::size_t size = ReadBig(track.tkhd, 0, 1) == 1 ? 88 : 76;
        info.width = static_cast<int>(ReadBig(track.tkhd, size, 4) >> 16);
        info.height = static_cast<int>(ReadBig(track.tkhd, size + 4, 4) >> 16);
        if (auto stts = walker.Find(track.stbl, "stts", 6)) {
            const std::uint64_t entries = ReadBig(stts->payload, 4, 4);
            if (entries > (stts->payload.size() - 8) / 8)
                throw FormatError("the MP4 sample table states more entries than it holds");
            // Each 8-byte entry is a run of frames sharing one duration, so the run lengths add up
            // to the frame count: runs of 299 and 1 make 300.
            for (std::uint64_t i = 0; i < entries; ++i)
                info.frameCount += static_cast<std::int64_t>(ReadBig(stts->payload, 8 + i * 8, 4));
        }
    }
    if (!hasPicture)
        throw FormatError("the MP4 file has no video track");
    if (info.width <= 0 || info.height <= 0 || info.width > 16384 || info.height > 16384)
        throw FormatError("the MP4 video track states a size of " + std::to_string(info.width) + "x" +
                          std::to_string(info.height));
    // Also keeps the division below from meeting a zero length.
    if (info.frameCount <= 0 || info.length <= 0)
        throw FormatError("the MP4 video track has no frames");
    // An average over the whole movie: 300 frames in 10 seconds give 30, even if single frames
    // last longer than others.
    info.frameRate = static_cast<double>(info.frameCount) / info.length;
    return info;
}

VideoInfo MediaHeaders::ProbeMp4(const std::filesystem::path& file) {
    // Stays outside the try because ReadFile's errors already name the file; inside, the name
    // would appear twice.
    const std::vector<std::uint8_t> bytes = ReadFile(file);
    try {
        return ProbeMp4Bytes(bytes);
    } catch (const FormatError& e) {
        throw FormatError(file.filename().string() + ": " + e.what());
    }
}

DecodedAudio MediaHeaders::SilenceOfBytes(Bytes bytes, AudioFormat format) {
    // A stated format wins over the leading bytes, but the parser still checks its own tags, so a
    // mislabelled file throws.
    if (format == AudioFormat::Wav || (format == AudioFormat::Unknown && HasTag(bytes, 0, "RIFF")))
        return WavSilence(bytes);
    if (format == AudioFormat::OggVorbis || (format == AudioFormat::Unknown && HasTag(bytes, 0, "OggS")))
        return OggSilence(bytes);
    // An MP4 opens with a box, whose 4-byte size comes before its type, so the tag is at 4.
    if (format == AudioFormat::Unknown && HasTag(bytes, 4, "ftyp"))
        return Mp4SoundSilence(bytes);
    throw FormatError("the headless backend reads no length from this audio format");
}

DecodedAudio MediaHeaders::SilenceOf(const std::filesystem::path& file, AudioFormat format) {
    // The temporary file bytes live until the call returns, and the result owns its samples, so no
    // view outlives them.
    return SilenceOfBytes(ReadFile(file), format);
}

}  // namespace engine
