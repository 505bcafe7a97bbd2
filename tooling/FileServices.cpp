/*
 * Writes text files and reads them back as UTF-8 whatever Unicode encoding their byte-order mark
 * announces. A read collects the raw bytes, picks a decoder from the mark, and passes each code
 * point through one encoder that also replaces invalid values. The line-by-line read works on that
 * decoded text, so it finds line ends in UTF-16 and UTF-32 files as well. Failures of the C file
 * calls are turned into IoError carrying the system's message.
 */
#include "tooling/FileServices.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include <unicode/utf8.h>

#include "engine/core/Error.h"

namespace fs = std::filesystem;

namespace TSDK {

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

engine::IoError Failure(const std::string& what, const std::string& path, int error) {
    return engine::IoError("cannot " + what + " " + path + ": " + std::strerror(error));
}

// Surrogates and values past the Unicode range are replaced first, so the branches see only
// encodable values; Decode relies on this for lone surrogates. For example, U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code units of `width` bytes in the given byte order; a broken surrogate pair or a cut-off unit becomes
// U+FFFD, as a text reader replaces what it cannot decode.
std::string Decode(std::string_view bytes, int width, bool bigEndian) {
    // Takes the most significant byte first in either order: the little-endian pair 41 00 is read
    // from its second byte back and gives 0x0041.
    auto unit = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : width - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    };
    std::string out;
    const std::size_t count = bytes.size() / width;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t c = unit(i * width);
        // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and both units are
        // consumed. If the second unit is no low surrogate, it is not skipped and gets decoded by
        // itself in the next round.
        if (width == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
            const std::uint32_t low = unit((i + 1) * width);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, c);
    }
    if (bytes.size() % width != 0)
        AppendUtf8(out, 0xFFFD);
    return out;
}

// UTF-8 checked sequence by sequence: each ill-formed one (a stray or missing continuation byte, an overlong
// form, a surrogate, a value past U+10FFFF) becomes one U+FFFD, as a UTF-8 reader replaces it.
std::string DecodeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t length = bytes.size();
    std::size_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        // The macro moves `i` past at least one byte even for ill-formed input, so the loop always
        // ends.
        U8_NEXT_OR_FFFD(data, i, length, c);
        AppendUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}

std::string ToUtf8(std::string_view bytes) {
    // substr stops at the end of the data, so a file shorter than a mark simply does not match it.
    // The marks need the `sv` suffix because some contain zero bytes, which would cut short a
    // plain C string.
    const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    // UTF-32 LE before UTF-16 LE: its mark begins with the other's.
    if (starts("\xFF\xFE\x00\x00"sv))
        return Decode(bytes.substr(4), 4, false);
    if (starts("\x00\x00\xFE\xFF"sv))
        return Decode(bytes.substr(4), 4, true);
    if (starts("\xEF\xBB\xBF"sv))
        return DecodeUtf8(bytes.substr(3));
    if (starts("\xFF\xFE"sv))
        return Decode(bytes.substr(2), 2, false);
    if (starts("\xFE\xFF"sv))
        return Decode(bytes.substr(2), 2, true);
    return DecodeUtf8(bytes);
}

}  // namespace

void FileServices::WriteContentToTextFile(const std::string& path, const std::string& content, bool append) {
    // Binary mode keeps "\n" as one byte on platforms that translate line ends in text mode.
    File file(std::fopen(path.c_str(), append ? "ab" : "wb"));
    if (!file)
        throw Failure("open", path, errno);
    const std::string text = content + "\n";
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
        throw Failure("write", path, errno);
    // Closing flushes buffered data, so a full disk may only show up here. release() gives up
    // ownership first, so the file is not closed a second time when the exception is thrown.
    if (std::fclose(file.release()) != 0)
        throw Failure("write", path, errno);
}

std::string FileServices::ReadContentFromTextFile(const std::string& path) {
    std::error_code ec;
    // With an error code this test does not throw; a folder or another non-regular file also reads
    // as empty text.
    if (!fs::is_regular_file(path, ec))
        return {};
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw Failure("open", path, errno);
    std::string bytes;
    char buffer[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, got);
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart.
    if (std::ferror(file.get()))
        throw Failure("read", path, errno);
    return ToUtf8(bytes);
}

std::string FileServices::ReadContentFromTextFile(const std::string& path,
                                                  const std::string& nextLineSeparator) {
    const std::string text = ReadContentFromTextFile(path);
    std::string result;
    std::size_t at = 0;
    // With "|" as separator, "a\r\nb" becomes "a|b|" and "a\n\nb" becomes "a||b|". A terminator at
    // the very end of the text adds no extra empty line, because `at` then equals the size.
    while (at < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            result.append(text, at, std::string::npos).append(nextLineSeparator);
            break;
        }
        result.append(text, at, end - at).append(nextLineSeparator);
        at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return result;
}

}  // namespace TSDK
