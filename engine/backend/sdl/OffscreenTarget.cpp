/*
 * Draws into a picture in memory with SDL's software renderer, so no window is needed. The
 * renderer writes to surface_, and PixelAt and SavePng flush it before reading there, since SDL
 * may still hold queued drawing. SavePng encodes into a string through a small stream, then hands
 * the finished bytes to AtomicFile.
 */
#include "engine/backend/sdl/OffscreenTarget.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <string>

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"

namespace engine {

OffscreenTarget::OffscreenTarget(int width, int height) {
    if (width <= 0 || height <= 0)
        throw IoError("cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels");
    // RGBA32 puts the bytes in the order red, green, blue, alpha whatever the machine's byte
    // order.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_)
        throw IoError(std::string("cannot make a picture in memory: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        // A constructor that throws gets no destructor call, so the surface is freed here.
        SDL_FreeSurface(surface_);
        throw IoError(std::string("cannot draw into a picture in memory: ") + SDL_GetError());
    }
}

OffscreenTarget::~OffscreenTarget() {
    // The renderer goes first because it draws into the surface.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void OffscreenTarget::Present() const {
    SDL_RenderPresent(renderer_);
}

int OffscreenTarget::Width() const {
    return surface_->w;
}
int OffscreenTarget::Height() const {
    return surface_->h;
}

Color32 OffscreenTarget::PixelAt(int x, int y) const {
    SDL_RenderFlush(renderer_);
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h)
        return {0, 0, 0, 0};
    // pitch is a row's length in bytes and may exceed width * 4. Within the row, pixel x = 3
    // starts at byte 12.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    std::uint32_t value = 0;
    SDL_memcpy(&value, row + x * 4, 4);
    Color32 c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

namespace {

// An SDL stream that appends what is written to a string, so the picture is encoded whole before a byte
// reaches the disk.
SDL_RWops* StringStream(std::string& bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream)
        return nullptr;
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops* s) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(s->hidden.unknown.data1)->size());
    };
    // Any seek reports the end, as this stream can only append.
    stream->seek = [](SDL_RWops* s, Sint64, int) -> Sint64 { return s->size(s); };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(s->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of items written, not bytes.
        return count;
    };
    stream->close = [](SDL_RWops* s) -> int {
        SDL_FreeRW(s);
        return 0;
    };
    return stream;
}

}  // namespace

void OffscreenTarget::SavePng(const std::filesystem::path& file) const {
    SDL_RenderFlush(renderer_);
    std::string bytes;
    SDL_RWops* stream = StringStream(bytes);
    // The 1 makes IMG_SavePNG_RW close the stream, which frees it. A failed encoding throws before
    // the file is touched.
    if (!stream || IMG_SavePNG_RW(surface_, stream, 1) != 0)
        throw IoError("cannot write " + file.string() + ": " + IMG_GetError());
    AtomicFile::Write(file, bytes);
}

}  // namespace engine
