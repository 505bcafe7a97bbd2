// Pictures through the SDL backend's decoder, as the player installs it: a PNG becomes a Sprite of its
// pixel size and pixels.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/Sprite.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(SdlPictureDecoderTest, PngLoadsAsSpriteWithPixelSizeAndPixels) {
    const auto dir = TestWorld::NewTempDir("sprites");
    std::filesystem::create_directories(dir / "Sprites");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 20, 30, 255));
    ASSERT_EQ(IMG_SavePNG(surface, (dir / "Sprites/dot.png").string().c_str()), 0);
    SDL_FreeSurface(surface);
    std::ofstream(dir / "Sprites/broken.png") << "not a picture";

    TestWorldOptions options;
    options.resourcesDir = dir;
    TestWorld world(options);
    auto* sprite = world.rt.GetResources().Load<Sprite>("Sprites/dot");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Width(), 3);
    EXPECT_EQ(sprite->Height(), 2);
    ASSERT_EQ(sprite->Pixels().size(), 24u);
    EXPECT_EQ(sprite->Pixels()[0], 10);
    EXPECT_EQ(sprite->Pixels()[22], 30);
    EXPECT_EQ(world.rt.GetResources().Load("Sprites/dot"), sprite);

    // A broken file is an error line and no asset, never a crash.
    EXPECT_EQ(world.rt.GetResources().Load("Sprites/broken"), nullptr);
    EXPECT_FALSE(world.Errors().empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
