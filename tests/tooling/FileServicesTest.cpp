/*
 * Exercises reading and writing of whole text files on real files in a temporary folder. The
 * reading tests write raw bytes first, so line ends, byte-order marks and ill-formed UTF-8 are
 * pinned byte by byte, and the results are compared as UTF-8 strings. The writing tests go the
 * other way and read the bytes back with a plain stream, independent of the code under test. Table
 * cases share one file name, each overwriting the last.
 */
#include "tooling/FileServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Error.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using TSDK::FileServices;

class FileServicesTest : public ::testing::Test {
  protected:
    ~FileServicesTest() override { fs::remove_all(dir_); }

    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    // The temporary stream closes at the end of its statement, so the bytes have reached the file
    // before the path is used. Opening truncates, so a short case keeps no tail of a longer one,
    // and binary mode leaves "\r\n" as given.
    std::string WithBytes(const std::string& bytes) const {
        const std::string path = File("text.txt");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_ = TestWorld::NewTempDir("files");
};

TEST_F(FileServicesTest, ReadsLinesEachFollowedByTheSeparator) {
    // "\r\n" counts as one line end and a lone "\r" as another, so "a\r\nb\rc\n" has three lines.
    // A last line without an end still gets its separator, while empty text has no line at all.
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb", "a|b|"}, {"a\n", "a|"},         {"", ""},
        {"a", "a|"},      {"\n\n", "||"},        {"a\r\nb\rc\n", "a|b|c|"},
        {"a\r", "a|"},    {"a\n\r\nb", "a||b|"},
    };
    for (const auto& [content, expected] : cases) {
        const std::string path = WithBytes(content);
        EXPECT_EQ(FileServices::ReadContentFromTextFile(path, "|"), expected)
            << testing::PrintToString(content);
        EXPECT_EQ(FileServices::ReadContentFromTextFile(path), content) << "whole text is returned unchanged";
    }
}

TEST_F(FileServicesTest, ByteOrderMarkPicksTheEncoding) {
    // Explicit lengths keep the zero bytes, at which a plain literal would end. The UTF-32 mark FF
    // FE 00 00 begins with the UTF-16 one, so the longer mark has to be tried first. The surrogate
    // pair is D83D DE00, giving 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    const std::pair<std::string, std::string> cases[] = {
        {"\xEF\xBB\xBFh\xC3\xA9\n", "h\xC3\xA9\n"},
        {std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9"},
        {std::string("\xFE\xFF\0h\0\xE9", 6), "h\xC3\xA9"},
        {std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},
        {std::string("\0\0\xFE\xFF\0\0\0h", 8), "h"},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},  // a surrogate pair
        {std::string("\xFF\xFE\x3D\xD8h\0", 6), "\xEF\xBF\xBDh"},          // a broken one
        {"h\xC3\xA9", "h\xC3\xA9"},                                        // no mark: UTF-8
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(FileServices::ReadContentFromTextFile(WithBytes(bytes)), expected)
            << testing::PrintToString(bytes);
    }
}

TEST_F(FileServicesTest, IllFormedUtf8BecomesTheReplacementCharacter) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // A cut-off but so far valid sequence becomes one replacement: E2 82 gives one. Bytes that
    // cannot go together are replaced singly: A0 may not follow ED, so ED A0 80 gives three.
    const std::pair<std::string, std::string> cases[] = {
        {"a\x80z", "a" + r + "z"},                                       // a stray continuation byte
        {"a\xFFz", "a" + r + "z"},                                       // never a UTF-8 byte
        {"\xE2\x82z", r + "z"},                                          // a sequence cut short
        {"h\xC3", "h" + r},                                              // ...at the end of the file
        {"\xC0\xAF", r + r},                                             // an overlong '/'
        {"\xED\xA0\x80", r + r + r},                                     // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},                             // past U+10FFFF
        {"\xEF\xBB\xBFz\xFE", "z" + r},                                  // after a UTF-8 mark too
        {r + "\xF0\x9F\x98\x80" + '\0', r + "\xF0\x9F\x98\x80" + '\0'},  // well-formed stays
    };
    for (const auto& [bytes, expected] : cases) {
        const std::string path = WithBytes(bytes);
        EXPECT_EQ(FileServices::ReadContentFromTextFile(path), expected) << testing::PrintToString(bytes);
        // No case holds a line end, so the whole text is one line with one separator, and both
        // ways of reading must repair it alike.
        EXPECT_EQ(FileServices::ReadContentFromTextFile(path, "|"), expected + "|")
            << testing::PrintToString(bytes);
    }
}

TEST_F(FileServicesTest, MissingFileReadsAsEmptyText) {
    EXPECT_EQ(FileServices::ReadContentFromTextFile(File("none.txt")), "");
    EXPECT_EQ(FileServices::ReadContentFromTextFile(File("none.txt"), "|"), "");
    EXPECT_EQ(FileServices::ReadContentFromTextFile(dir_.string()), "") << "a folder is no file";
}

TEST_F(FileServicesTest, WritesOneLineAppendingOrReplacing) {
    const std::string path = File("out.txt");
    // The first append also has to create the file.
    FileServices::WriteContentToTextFile(path, "x", true);
    FileServices::WriteContentToTextFile(path, "x", true);
    EXPECT_EQ(Bytes(path), "x\nx\n");

    FileServices::WriteContentToTextFile(path, "x", false);
    FileServices::WriteContentToTextFile(path, "h\xC3\xA9", false);
    EXPECT_EQ(Bytes(path), "h\xC3\xA9\n") << "UTF-8 without a byte-order mark";
}

TEST_F(FileServicesTest, WritingIntoAMissingFolderRaises) {
    const std::string path = File("missing/out.txt");
    EXPECT_THROW(FileServices::WriteContentToTextFile(path, "x", false), engine::IoError);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
