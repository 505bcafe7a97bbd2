/*
 * Measures text through the metrics object that the backend opens in the constructor and the font
 * owns. Wrap builds its lines by measuring each one again with the next word added.
 */
#include "engine/ui/Font.h"

#include <algorithm>

#include "engine/core/BackendSlot.h"
#include "engine/core/Error.h"

namespace engine {

Font::Font(const std::filesystem::path& file)
    : metrics_(BackendSlot<FontBackend>::Require("fonts cannot be opened").open(file)) {}

Font::~Font() = default;

float Font::MeasureWidth(std::string_view text, int size) {
    if (text.empty())
        return 0;
    return metrics_->MeasureWidth(text, size);
}

float Font::LineHeight(int size) {
    return metrics_->LineHeight(size);
}

std::vector<std::string> Font::Wrap(std::string_view text, int size, float width) {
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    // The bound is inclusive so that a final newline yields an empty last line: "a\n" gives "a"
    // and "".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t pos = 0;
        // Tells a line that holds an empty word from one that holds none, which keeps leading and
        // doubled spaces.
        bool any = false;
        while (pos < paragraph.size()) {
            const std::size_t wordEnd = std::min(paragraph.find(' ', pos), paragraph.size());
            const std::string_view word = paragraph.substr(pos, wordEnd - pos);
            const std::string candidate =
                line.empty() && !any ? std::string(word) : line + " " + std::string(word);
            // At 10 units a character and width 50, "aa bb cc" gives "aa bb" (exactly 50 still
            // fits) and "cc". Testing any first keeps an overlong first word from leaving an empty
            // line before it.
            if (any && MeasureWidth(candidate, size) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = candidate;
            }
            any = true;
            pos = wordEnd + 1;
        }
        lines.push_back(line);
        if (end == text.size())
            break;
        start = end + 1;
    }
    return lines;
}

}  // namespace engine
