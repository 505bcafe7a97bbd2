#pragma once
// Whole text files: write (or append) one text plus a line terminator; read a file back whole or line by
// line. Texts are UTF-8. Stateless; any thread.
// Usage:
//   FileServices::WriteContentToTextFile("/tmp/a.txt", "x", true);
//   FileServices::ReadContentFromTextFile("/tmp/a.txt", "|")   -> "x|"

#include <string>

namespace TSDK {

class FileServices {
  public:
    // Writes `content` and "\n" as UTF-8 without a byte-order mark, emptying the file first unless `append`
    // (the file is created when missing). IoError when the file cannot be opened, written or closed.
    static void WriteContentToTextFile(const std::string& path, const std::string& content, bool append);
    // The whole file as UTF-8 text, line terminators included; "" when no file is there. A byte-order mark
    // (UTF-8, UTF-16 or UTF-32) picks the encoding and is dropped; without one the file is taken as UTF-8.
    // What does not decode (an ill-formed UTF-8 sequence, a broken surrogate pair) becomes U+FFFD.
    // IoError when the file is there but cannot be read.
    static std::string ReadContentFromTextFile(const std::string& path);
    // Every line of the file ("\n", "\r" and "\r\n" end a line) followed by `nextLineSeparator`, the last
    // line included; "" when no file is there or it is empty.
    static std::string ReadContentFromTextFile(const std::string& path, const std::string& nextLineSeparator);
};

}  // namespace TSDK
