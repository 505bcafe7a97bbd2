/*
 * Lays out term and description pairs as two-column text. Entries are only stored as they are
 * added; the layout is worked out afresh on each request, because the column's position depends on
 * all the terms. Descriptions and overlong terms take the same path: split into pieces, then
 * refilled into lines.
 */
#include "app/HelpText.h"

#include <algorithm>

namespace callsim {

namespace {

// `text` broken greedily into lines of at most `width` characters at the places `pieces` gives.
std::vector<std::string> Fill(const std::vector<std::string>& pieces, std::size_t width,
                              std::string_view glue) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& piece : pieces) {
        // The empty check lets a piece longer than `width` stand alone instead of pushing a blank
        // line before it.
        if (!line.empty() && line.size() + glue.size() + piece.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : std::string(glue)) + piece;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // `separator` must not be empty, or `start` would never advance. Adjacent separators yield no
    // empty piece.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return pieces;
}

}  // namespace

void HelpText::Add(std::string term, std::string description) {
    entries_.emplace_back(std::move(term), std::move(description));
}

std::vector<std::string> HelpText::Lines(std::size_t width) const {
    constexpr std::size_t indent = 2;
    constexpr std::size_t gap = 2;
    std::size_t longest = 0;
    for (const auto& [term, description] : entries_) {
        if (term.size() <= kLongestColumnTerm)
            longest = std::max(longest, term.size());
    }
    // With a longest term of 8 characters this is 2 + 8 + 2 = 12; it never exceeds 28. `width`
    // must not be smaller, as the subtraction below is unsigned.
    const std::size_t column = indent + longest + gap;
    const std::string margin(column, ' ');

    std::vector<std::string> lines;
    for (const auto& [term, description] : entries_) {
        const std::vector<std::string> text = Fill(Split(description, " "), width - column, " ");
        std::size_t first = 0;
        if (term.size() <= longest) {
            std::string line = std::string(indent, ' ') + term;
            line.resize(column, ' ');
            lines.push_back(line + (text.empty() ? "" : text[0]));
            first = 1;
        } else {
            // Broken after its commas: "ad close, ad status" keeps each form whole.
            std::vector<std::string> pieces = Split(term, ", ");
            // Split dropped the commas; Fill's glue restores only the blanks.
            for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
                pieces[i] += ",";
            for (const std::string& part : Fill(pieces, width - indent, " "))
                lines.push_back(std::string(indent, ' ') + part);
        }
        // `first` is 1 when the description's opening line already stands beside its term.
        for (std::size_t i = first; i < text.size(); ++i)
            lines.push_back(margin + text[i]);
    }
    return lines;
}

}  // namespace callsim
