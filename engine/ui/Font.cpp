#include "engine/ui/Font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/core/Error.h"

namespace engine {

Font::Font(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    // SDL2_ttf counts its initialisations, so every font holds one and gives it back.
    if (TTF_Init() != 0)
        throw IoError(std::string("the font library did not start: ") + TTF_GetError());
    try {
        At(16);
    } catch (...) {
        TTF_Quit();
        throw;
    }
}

Font::~Font() {
    for (auto& [size, font] : bySize_)
        TTF_CloseFont(font);
    TTF_Quit();
}

TTF_Font* Font::At(int size) {
    size = std::max(size, 1);
    if (auto it = bySize_.find(size); it != bySize_.end())
        return it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font)
        throw IoError(std::string("cannot open the font: ") + TTF_GetError());
    bySize_.emplace(size, font);
    return font;
}

float Font::MeasureWidth(std::string_view text, int size) {
    if (text.empty())
        return 0;
    int w = 0, h = 0;
    const std::string copy(text);
    if (TTF_SizeUTF8(At(size), copy.c_str(), &w, &h) != 0)
        throw FormatError("cannot measure the text");
    return static_cast<float>(w);
}

float Font::LineHeight(int size) {
    return static_cast<float>(TTF_FontLineSkip(At(size)));
}

std::vector<std::string> Font::Wrap(std::string_view text, int size, float width) {
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t pos = 0;
        bool any = false;
        while (pos < paragraph.size()) {
            const std::size_t wordEnd = std::min(paragraph.find(' ', pos), paragraph.size());
            const std::string_view word = paragraph.substr(pos, wordEnd - pos);
            const std::string candidate =
                line.empty() && !any ? std::string(word) : line + " " + std::string(word);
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
