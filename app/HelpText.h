#pragma once
// Two-column help: each entry is a term ("frames N") and what it does, laid out as
//   "  TERM    DESCRIPTION", the descriptions in one column, every line at most `width` characters.
// Descriptions wrap at blanks and continue in their column; a term too long for the column stands on lines
// of its own (broken after its commas) with its description below. Only a single word longer than a line
// may exceed the width.
// Usage:
//   HelpText help;
//   help.Add("frames N", "run N frames");
//   for (const std::string& line : help.Lines()) out << line << '\n';

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace callsim {

class HelpText {
  public:
    static constexpr std::size_t kWidth = 100;
    // Terms longer than this do not widen the column.
    static constexpr std::size_t kLongestColumnTerm = 24;

    void Add(std::string term, std::string description);
    std::vector<std::string> Lines(std::size_t width = kWidth) const;

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace callsim
