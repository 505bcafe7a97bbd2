#include "engine/backend/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/backend/headless/NullFontMetrics.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlFontMetrics.h"
#include "engine/backend/sdl/WindowTarget.h"
#include "engine/core/BackendSlot.h"
#include "engine/media/VideoFrame.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 400;
constexpr Color32 kBlack{0, 0, 0, 255};

// A video picture in RGBA whose bytes are all `fill`.
VideoFrame RgbaPicture(int width, int height, std::uint8_t fill) {
    VideoFrame picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(static_cast<std::size_t>(width) * height * 4, fill);
    picture.serial = 1;
    return picture;
}

// A 200 x 400 screen with one canvas whose units are its pixels, drawn offscreen.
struct DrawFixture {
    explicit DrawFixture(TestWorldOptions options = {}) : world(std::move(options)) {
        world.rt.GetDevice().screenWidth = kWidth;
        world.rt.GetDevice().screenHeight = kHeight;
    }
    TestWorld world;
    OffscreenTarget target{kWidth, kHeight};
    SdlRenderer renderer{world.rt, target.Renderer()};
    SceneObject& canvas = MakeCanvas("Canvas", 0);

    SceneObject& MakeCanvas(const std::string& name, int order) {
        auto& o = world.rt.CreateSceneObject(name);
        auto& c = o.AddComponent<Canvas>();
        c.referenceResolution = {kWidth, kHeight};
        c.sortingOrder = order;
        return o;
    }
    // An object whose rect is x..x+w, y..y+h in canvas units (y up from the bottom).
    SceneObject& Box(const std::string& name, SceneObject& parent, Rect r) {
        auto& o = world.rt.CreateSceneObject(name, &parent.GetTransform());
        auto& layout = o.AddComponent<RectLayout>();
        layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
        layout.anchoredPosition = {r.x, r.y};
        layout.sizeDelta = {r.width, r.height};
        return o;
    }
    Image& ImageAt(SceneObject& parent, Rect r, Color32 color, Sprite* sprite = nullptr) {
        auto& image = Box("Image", parent, r).AddComponent<Image>();
        image.color = color;
        image.sprite = sprite;
        return image;
    }
    Sprite& WhiteSprite(int w, int h) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 255);
        return static_cast<Sprite&>(
            world.rt.GetResources().Add("Sprites/white", std::make_unique<Sprite>(w, h, std::move(pixels))));
    }
    void Draw() { renderer.Draw(); }
    // The pixel at canvas point (x, y), y up from the bottom.
    Color32 At(int x, int y) const { return target.PixelAt(x, kHeight - 1 - y); }
    int CountRow(int y, Color32 c) const {
        int n = 0;
        for (int x = 0; x < kWidth; ++x)
            n += At(x, y) == c;
        return n;
    }
};

TEST(SdlRendererTest, ImagesDrawTheirTintAtTheirRect) {
    DrawFixture f;
    f.ImageAt(f.canvas, {10, 20, 50, 30}, {255, 0, 0}, &f.WhiteSprite(4, 4));
    // No sprite: a plain rect of the colour.
    f.ImageAt(f.canvas, {100, 200, 40, 40}, {0, 255, 0});
    f.Draw();
    EXPECT_EQ(f.At(35, 35), Color32(255, 0, 0));
    EXPECT_EQ(f.At(10, 20), Color32(255, 0, 0));
    EXPECT_EQ(f.At(59, 49), Color32(255, 0, 0));
    EXPECT_EQ(f.At(60, 35), kBlack);
    EXPECT_EQ(f.At(35, 50), kBlack);
    EXPECT_EQ(f.At(9, 35), kBlack);
    EXPECT_EQ(f.At(120, 220), Color32(0, 255, 0));
    EXPECT_EQ(f.CountRow(220, Color32(0, 255, 0)), 40);
}

TEST(SdlRendererTest, FillAmountSetsTheDrawnPart) {
    struct Case {
        FillMethod method;
        float amount;
        int expected;
    };
    for (const Case c : {Case{FillMethod::Horizontal, 1.0f, 100}, Case{FillMethod::Horizontal, 0.5f, 50},
                         Case{FillMethod::Horizontal, 0.2f, 20}, Case{FillMethod::Horizontal, 0.0f, 0},
                         Case{FillMethod::Vertical, 0.25f, 25}}) {
        DrawFixture f;
        auto& image = f.ImageAt(f.canvas, {50, 100, 100, 100}, {0, 0, 255}, &f.WhiteSprite(8, 8));
        image.type = ImageType::Filled;
        image.fillMethod = c.method;
        image.SetFillAmount(c.amount);
        f.Draw();
        int drawn = 0;
        for (int i = 0; i < 100; ++i) {
            drawn += c.method == FillMethod::Horizontal ? f.At(50 + i, 150) == Color32(0, 0, 255)
                                                        : f.At(100, 100 + i) == Color32(0, 0, 255);
        }
        EXPECT_EQ(drawn, c.expected) << "amount " << c.amount;
        // Filled from the left or the bottom.
        if (c.expected > 0) {
            EXPECT_EQ(f.At(50, 100), Color32(0, 0, 255)) << "amount " << c.amount;
        }
    }
}

TEST(SdlRendererTest, TextLabelDrawsInsideItsRectAndIsRebuiltOnlyOnChange) {
    DrawFixture f;
    auto& label = f.Box("Label", f.canvas, {20, 300, 160, 60}).AddComponent<TextLabel>();
    label.text = "Hello";
    label.size = 32;
    label.color = {255, 255, 255};
    f.Draw();
    int lit = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool in = x >= 20 && x < 180 && y >= 300 && y < 360;
            const bool drawn = f.At(x, y) != kBlack;
            (in ? lit : outside) += drawn;
        }
    }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(f.renderer.TextBuilds(), 1u);

    f.Draw();
    EXPECT_EQ(f.renderer.TextBuilds(), 1u);
    label.color = {255, 0, 0};
    f.Draw();
    EXPECT_EQ(f.renderer.TextBuilds(), 2u);
    bool red = false;
    for (int x = 20; x < 180 && !red; ++x)
        for (int y = 300; y < 360 && !red; ++y)
            red = f.At(x, y).r > 100 && f.At(x, y).g == 0;
    EXPECT_TRUE(red);
    label.text = "Bye";
    f.Draw();
    label.size = 20;
    f.Draw();
    EXPECT_EQ(f.renderer.TextBuilds(), 4u);
    EXPECT_TRUE(f.world.Errors().empty());
}

// A label out of sight (its screen hidden in a pool) gives its textures back after a while, and draws the
// same when it shows again; one in sight keeps them however long nothing changes.
TEST(SdlRendererTest, ALabelLongOutOfSightLetsItsTexturesGoAndDrawsTheSameWhenShown) {
    DrawFixture f;
    auto& shown = f.Box("Shown", f.canvas, {20, 40, 160, 60}).AddComponent<TextLabel>();
    auto& hidden = f.Box("Hidden", f.canvas, {20, 300, 160, 60}).AddComponent<TextLabel>();
    for (TextLabel* label : {&shown, &hidden}) {
        label->text = "Hello";
        label->size = 32;
        label->color = {255, 255, 255};
    }
    f.Draw();
    std::vector<Color32> before;
    for (int x = 20; x < 180; ++x)
        before.push_back(f.At(x, 330));
    ASSERT_EQ(f.renderer.TextsKept(), 2u);
    ASSERT_EQ(f.renderer.TextBuilds(), 2u);

    hidden.GetSceneObject().SetActive(false);
    for (std::uint64_t i = 0; i < SdlRenderer::kUnseenTextFrames / 2; ++i)
        f.renderer.DrawIfChanged();
    EXPECT_EQ(f.renderer.TextsKept(), 2u) << "a label just out of sight keeps its textures";
    for (std::uint64_t i = 0; i < SdlRenderer::kUnseenTextFrames * 2; ++i)
        f.renderer.DrawIfChanged();
    EXPECT_EQ(f.renderer.TextsKept(), 1u);
    EXPECT_EQ(f.renderer.TextBuilds(), 2u) << "the label in sight was not made again";

    hidden.GetSceneObject().SetActive(true);
    f.Draw();
    EXPECT_EQ(f.renderer.TextBuilds(), 3u);
    std::vector<Color32> after;
    for (int x = 20; x < 180; ++x)
        after.push_back(f.At(x, 330));
    EXPECT_EQ(after, before);
    EXPECT_GT(std::count_if(after.begin(), after.end(), [](Color32 c) { return c != kBlack; }), 5);
    EXPECT_TRUE(f.world.Errors().empty());
}

TEST(SdlRendererTest, WrappedTextTakesTheLinesTheLabelGives) {
    DrawFixture f;
    auto& label = f.Box("Label", f.canvas, {0, 0, 120, 400}).AddComponent<TextLabel>();
    label.text = "one two three four five six";
    label.size = 24;
    label.alignment = TextAlignment::UpperLeft;
    const auto lines = label.Lines(120);
    ASSERT_GT(lines.size(), 1u);
    f.Draw();
    // The lowest row with ink sits within the block the lines take, below the first line.
    const float lineHeight = label.ResolvedFont().LineHeight(24);
    int lowest = kHeight;
    for (int y = 0; y < kHeight; ++y)
        if (f.CountRow(y, kBlack) < kWidth)
            lowest = std::min(lowest, y);
    EXPECT_LT(lowest, kHeight - lineHeight);
    EXPECT_GE(lowest, kHeight - lineHeight * static_cast<float>(lines.size()) - 1);
}

// SDL2_ttf measures the fonts opened while it lives, as in the player (the suite measures with the headless
// null metrics).
struct SdlFontsMeasure {
    SdlFontsMeasure() { BackendSlot<FontBackend>::Install({.open = &SdlFontMetrics::Open}); }
    ~SdlFontsMeasure() { BackendSlot<FontBackend>::Install({.open = &NullFontMetrics::Open}); }
    SdlFontsMeasure(const SdlFontsMeasure&) = delete;
    SdlFontsMeasure& operator=(const SdlFontsMeasure&) = delete;
};

TEST(SdlRendererTest, TextWrappedAtItsSizeIsDrawnWithTheFontsOwnFaceAtTheSizeItShowsAt) {
    const SdlFontsMeasure fonts;
    DrawFixture f;
    // Two canvas units a pixel: size 40 is drawn with 20-pixel glyphs, while the lines are measured at 40
    // on the same face.
    f.canvas.GetComponent<Canvas>()->referenceResolution = {kWidth * 2, kHeight * 2};
    auto& label = f.Box("Label", f.canvas, {0, 0, 300, 800}).AddComponent<TextLabel>();
    label.text = "one two three four five six seven eight nine";
    label.size = 40;
    label.color = {255, 255, 255};
    const auto lines = label.Lines(300);
    ASSERT_GT(lines.size(), 2u);
    ASSERT_GT(label.ResolvedFont().MeasureWidth(lines[0], 40), 200);
    ASSERT_NE(SdlFontMetrics::FaceOf(label.ResolvedFont()), nullptr);
    f.Draw();
    // Every line fits the box's 150 pixels; glyphs of the measured size would reach past it.
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            (x < 150 ? inside : outside) += f.At(x, y) != kBlack;
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(f.world.Errors().empty());
}

TEST(SdlRendererTest, CanvasesDrawBySortingOrderAndMasksClip) {
    DrawFixture f;
    auto& top = f.MakeCanvas("Top", 5);
    f.ImageAt(top, {0, 0, 100, 100}, {255, 0, 0});
    f.ImageAt(f.canvas, {0, 0, 100, 100}, {0, 255, 0});  // drawn first: its canvas has the lower order
    // Later siblings cover earlier ones; a mask cuts its subtree to its rect.
    auto& masked = f.Box("Mask", f.canvas, {100, 200, 50, 50});
    masked.AddComponent<RectMask>();
    f.ImageAt(masked, {-50, -50, 200, 200}, {0, 0, 255});  // placed in the mask's rect
    f.Draw();
    EXPECT_EQ(f.At(50, 50), Color32(255, 0, 0));
    EXPECT_EQ(f.At(120, 220), Color32(0, 0, 255));
    EXPECT_EQ(f.At(99, 220), kBlack);
    EXPECT_EQ(f.At(160, 220), kBlack);
    EXPECT_EQ(f.CountRow(220, Color32(0, 0, 255)), 50);

    // An inactive subtree is not drawn.
    top.SetActive(false);
    f.Draw();
    EXPECT_EQ(f.At(50, 50), Color32(0, 255, 0));
}

// On the software renderer what a later opaque rect covers whole is not drawn; the rest of the frame is
// drawn as before: a part left uncovered, what is blended over the cover, and what a mask lets show.
TEST(SdlRendererTest, WhatALaterOpaqueRectCoversWholeIsLeftOutAndTheRestDrawsAsBefore) {
    DrawFixture f;
    Sprite& white = f.WhiteSprite(4, 4);
    f.ImageAt(f.canvas, {10, 20, 50, 30}, {255, 0, 0, 128}, &white);  // under the panel
    f.ImageAt(f.canvas, {100, 200, 40, 40}, {0, 255, 0});             // half under it
    auto& label = f.Box("Label", f.canvas, {20, 100, 160, 60}).AddComponent<TextLabel>();
    label.text = "Hello";
    label.size = 32;
    label.color = {255, 255, 255};
    // Under the mask's opaque image: one inside its rect, one reaching out of it.
    f.ImageAt(f.canvas, {105, 305, 10, 10}, {255, 255, 0});
    f.ImageAt(f.canvas, {140, 305, 20, 10}, {255, 0, 255});
    auto& mask = f.Box("Mask", f.canvas, {100, 300, 50, 50});
    mask.AddComponent<RectMask>();
    f.ImageAt(mask, {-50, -50, 200, 200}, {0, 0, 255});
    auto& top = f.MakeCanvas("Top", 5);
    Image& panel = f.ImageAt(top, {0, 0, 200, 220}, {0, 0, 128});
    f.ImageAt(top, {0, 0, 20, 20}, {255, 255, 255, 128}, &white);  // blended over the panel
    f.Draw();
    EXPECT_EQ(f.renderer.CallsLeftOut(), 3u);  // the red image, the label's line, the yellow image
    EXPECT_EQ(f.At(30, 30), Color32(0, 0, 128));
    EXPECT_EQ(f.At(100, 130), Color32(0, 0, 128));
    EXPECT_EQ(f.At(120, 230), Color32(0, 255, 0));
    EXPECT_EQ(f.At(120, 210), Color32(0, 0, 128));
    EXPECT_EQ(f.At(110, 310), Color32(0, 0, 255));
    EXPECT_EQ(f.At(148, 310), Color32(0, 0, 255));
    EXPECT_EQ(f.At(155, 310), Color32(255, 0, 255));
    const Color32 blended = f.At(10, 10);  // half white over the panel
    EXPECT_NEAR(blended.r, 128, 2);
    EXPECT_NEAR(blended.b, 191, 2);
    EXPECT_EQ(f.At(100, 260), kBlack);

    // Over the whole screen the panel covers the backdrop's clear and everything before it.
    panel.GetSceneObject().GetComponent<RectLayout>()->sizeDelta = {200, 400};
    f.Draw();
    EXPECT_EQ(f.renderer.CallsLeftOut(), 7u);
    EXPECT_EQ(f.CountRow(310, Color32(0, 0, 128)), 200);
    EXPECT_EQ(f.At(10, 10), blended);
    EXPECT_TRUE(f.world.Errors().empty());
}

TEST(SdlRendererTest, VideoPictureFillsTheScreenBehindTheCanvases) {
    DrawFixture f;
    VideoFrame picture = RgbaPicture(4, 8, 0);
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i + 2] = 200;
        picture.rgba[i + 3] = 255;
    }
    f.renderer.SetVideoSource([&] { return &picture; });
    f.ImageAt(f.canvas, {0, 0, 50, 50}, {255, 0, 0});
    f.Draw();
    EXPECT_EQ(f.At(25, 25), Color32(255, 0, 0));
    EXPECT_EQ(f.At(150, 300), Color32(0, 0, 200));
    EXPECT_EQ(f.At(0, kHeight - 1), Color32(0, 0, 200));
    // A new picture (a new serial) replaces the old one.
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
        picture.rgba[i + 1] = 200;
    picture.serial = 2;
    f.Draw();
    EXPECT_EQ(f.At(150, 300), Color32(0, 200, 200));
    f.renderer.SetVideoSource([] { return nullptr; });
    f.Draw();
    EXPECT_EQ(f.At(150, 300), kBlack);
}

// The RGB a YUV sample maps to through a matrix (kr, kb) in limited or full range, from the equations.
Color32 FromYuv(double kr, double kb, bool full, int y, int u, int v) {
    const double luma = full ? y / 255.0 : (y - 16) / 219.0;
    const double cb = (u - 128) / (full ? 255.0 : 224.0), cr = (v - 128) / (full ? 255.0 : 224.0);
    const double r = luma + 2 * (1 - kr) * cr, b = luma + 2 * (1 - kb) * cb;
    const double g = (luma - kr * r - kb * b) / (1 - kr - kb);
    const auto byte = [](double c) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
    };
    return {byte(r), byte(g), byte(b)};
}

bool Near(Color32 a, Color32 b, int slack) {
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

// A 4:2:0 picture, its upper half brighter than its lower (Y 150 over 60, U 100, V 180), so a picture drawn
// upside down or cut short shows.
struct YuvPicture {
    std::vector<std::uint8_t> y, u, v;
    VideoFrame frame;

    YuvPicture(int width, int height) {
        const int cw = (width + 1) / 2, ch = (height + 1) / 2;
        y.resize(static_cast<std::size_t>(width) * height);
        u.assign(static_cast<std::size_t>(cw) * ch, 100);
        v.assign(static_cast<std::size_t>(cw) * ch, 180);
        for (int row = 0; row < height; ++row)
            std::fill_n(y.begin() + static_cast<std::ptrdiff_t>(row) * width, width,
                        row < height / 2 ? 150 : 60);
        frame.width = width;
        frame.height = height;
        frame.layout = VideoFrame::Layout::Yuv420;
        frame.planes = {y.data(), u.data(), v.data()};
        frame.strides = {width, cw, cw};
        frame.serial = 1;
    }
};

std::string Rgb(Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(SdlRendererTest, AYuvPictureIsConvertedWithTheMappingItCarries) {
    // 720 rows: more than SDL's "automatic" mapping takes as BT.601, so a mapping left to SDL shows.
    YuvPicture picture(16, 720);
    struct Case {
        VideoFrame::YuvColors colors;
        double kr, kb;
        bool full;
    };
    const Case cases[] = {
        {VideoFrame::YuvColors::Bt601Limited, 0.299, 0.114, false},
        {VideoFrame::YuvColors::Bt709Limited, 0.2126, 0.0722, false},
        {VideoFrame::YuvColors::Bt601Full, 0.299, 0.114, true},
        {VideoFrame::YuvColors::Bt601Limited, 0.299, 0.114, false},
    };
    DrawFixture f;
    f.renderer.SetVideoSource([&] { return &picture.frame; });
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.colors));
        picture.frame.colors = c.colors;
        ++picture.frame.serial;
        f.Draw();
        const Color32 top = f.At(100, 300), bottom = f.At(100, 100);
        const Color32 wantTop = FromYuv(c.kr, c.kb, c.full, 150, 100, 180),
                      wantBottom = FromYuv(c.kr, c.kb, c.full, 60, 100, 180);
        EXPECT_TRUE(Near(top, wantTop, 3)) << Rgb(top) << " for " << Rgb(wantTop);
        EXPECT_TRUE(Near(bottom, wantBottom, 3)) << Rgb(bottom) << " for " << Rgb(wantBottom);
    }
    // The same size in RGBA after YUV: the texture is made anew in the other format.
    VideoFrame rgba = RgbaPicture(16, 720, 0);
    for (std::size_t i = 0; i < rgba.rgba.size(); i += 4) {
        rgba.rgba[i] = 200;
        rgba.rgba[i + 3] = 255;
    }
    f.renderer.SetVideoSource([&] { return &rgba; });
    f.Draw();
    EXPECT_EQ(f.At(100, 300), Color32(200, 0, 0));
}

TEST(SdlRendererTest, APictureLetGoIsRedrawnFromItsTextureAndRestoredOnceTexturesAreLost) {
    DrawFixture f;
    // At the screen's size the texture holds the whole picture; twice that, it holds a copy scaled down.
    YuvPicture shown(kWidth, kHeight), next(kWidth, kHeight), large(2 * kWidth, 2 * kHeight);
    std::fill(next.y.begin(), next.y.end(), std::uint8_t{200});
    next.frame.serial = 2;
    large.frame.serial = 3;
    const VideoFrame* source = &shown.frame;
    std::vector<std::uint64_t> letGo;
    int restores = 0;
    f.renderer.SetVideoSource([&] { return source; });
    f.renderer.SetVideoHandback([&](const VideoFrame& p) { letGo.push_back(p.serial); },
                                [&] {
                                    ++restores;
                                    source = &next.frame;
                                    return source;
                                });
    f.Draw();
    EXPECT_EQ(letGo, std::vector<std::uint64_t>{1});
    const Color32 top = f.At(100, 300), bottom = f.At(100, 100);
    ASSERT_NE(top, bottom);

    // The source takes the pixels back, as a decoder does: the window's contents lost, the same picture
    // comes back from the texture, uploaded once.
    shown.frame.planes = {};
    f.renderer.Invalidate();
    ASSERT_TRUE(f.renderer.DrawIfChanged());
    EXPECT_EQ(f.At(100, 300), top);
    EXPECT_EQ(f.At(100, 100), bottom);
    EXPECT_EQ(restores, 0);

    // The textures lost too: the source gives a picture with pixels again (a decoder its next one).
    f.renderer.TexturesLost();
    ASSERT_TRUE(f.renderer.DrawIfChanged());
    EXPECT_EQ(restores, 1);
    const Color32 bright = FromYuv(0.299, 0.114, false, 200, 100, 180);
    EXPECT_TRUE(Near(f.At(100, 300), bright, 3)) << Rgb(f.At(100, 300));
    EXPECT_TRUE(Near(f.At(100, 100), bright, 3)) << Rgb(f.At(100, 100));
    EXPECT_EQ(letGo, (std::vector<std::uint64_t>{1, 2}));

    // A copy scaled down for the software renderer cannot be drawn at another size: that picture is kept.
    source = &large.frame;
    f.Draw();
    EXPECT_EQ(letGo, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_TRUE(Near(f.At(100, 300), top, 3)) << Rgb(f.At(100, 300));
    EXPECT_TRUE(f.world.Errors().empty());
}

TEST(SdlRendererTest, AYuvPictureLargerThanTheScreenCoversItToEveryEdge) {
    const Color32 top = FromYuv(0.299, 0.114, false, 150, 100, 180),
                  bottom = FromYuv(0.299, 0.114, false, 60, 100, 180);
    // Of the screen's shape, wider (its sides cut off), taller (top and bottom cut off), odd sizes.
    for (const auto& [width, height] : {std::pair{480, 960}, {700, 960}, {401, 1201}, {1081, 1921}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        DrawFixture f;
        YuvPicture picture(width, height);
        f.renderer.SetVideoSource([&] { return &picture.frame; });
        f.Draw();
        for (const int x : {0, kWidth / 2, kWidth - 1}) {
            EXPECT_TRUE(Near(f.At(x, kHeight - 1), top, 3))
                << "top at " << x << ": " << Rgb(f.At(x, kHeight - 1));
            EXPECT_TRUE(Near(f.At(x, 0), bottom, 3)) << "bottom at " << x << ": " << Rgb(f.At(x, 0));
        }
        // The halves meet in the middle, give or take the filter's reach.
        EXPECT_TRUE(Near(f.At(kWidth / 2, kHeight / 2 + 3), top, 3));
        EXPECT_TRUE(Near(f.At(kWidth / 2, kHeight / 2 - 4), bottom, 3));
    }
}

// A virtual X display (Xvfb) for this process while it lives: SDL's OpenGL renderer on it is Mesa's, drawn
// by the CPU, as the player's window has it there. Empty when Xvfb is not installed or does not start.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {
            const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>("3"),
            const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("640x960x24"),
            const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
        const bool started = posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        for (char c; started && read(fds[0], &c, 1) == 1 && c != '\n';)
            number += c;
        close(fds[0]);
        if (!started)
            server_ = 0;
        if (!number.empty()) {
            name_ = ":" + number;
            if (const char* before = std::getenv("DISPLAY"))
                before_ = before;
            setenv("DISPLAY", name_.c_str(), 1);
        }
    }
    ~VirtualDisplay() {
        if (!name_.empty())
            before_ ? setenv("DISPLAY", before_->c_str(), 1) : unsetenv("DISPLAY");
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool Up() const { return !name_.empty(); }

  private:
    pid_t server_ = 0;
    std::string name_;
    std::optional<std::string> before_;
};

// Draws YUV pictures of several sizes and mappings in `target`'s window, each checked against SDL's own
// conversion at the window's edges and middle.
void DrawsYuvAsSdlConvertsIt(const WindowTarget& target) {
    TestWorld world;
    world.rt.GetDevice().screenWidth = target.Width();
    world.rt.GetDevice().screenHeight = target.Height();
    SdlRenderer renderer(world.rt, target.Renderer());
    EXPECT_TRUE(renderer.ConvertsVideo());
    struct Case {
        int width, height;
        VideoFrame::YuvColors colors;
        double kr, kb;
        bool full;
    };
    // The window's size, larger (scaled down first: odd sizes, wider, taller) and smaller (drawn scaled up).
    const Case cases[] = {
        {kWidth, kHeight, VideoFrame::YuvColors::Bt601Limited, 0.299, 0.114, false},
        {401, 1201, VideoFrame::YuvColors::Bt709Limited, 0.2126, 0.0722, false},
        {700, 960, VideoFrame::YuvColors::Bt601Full, 0.299, 0.114, true},
        {480, 1280, VideoFrame::YuvColors::Bt601Limited, 0.299, 0.114, false},
        {100, 200, VideoFrame::YuvColors::Bt601Limited, 0.299, 0.114, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        YuvPicture picture(c.width, c.height);
        picture.frame.colors = c.colors;
        renderer.SetVideoSource([&] { return &picture.frame; });
        renderer.Draw();
        const Color32 top = FromYuv(c.kr, c.kb, c.full, 150, 100, 180),
                      bottom = FromYuv(c.kr, c.kb, c.full, 60, 100, 180);
        for (const int x : {0, kWidth / 2, kWidth - 1}) {
            EXPECT_TRUE(Near(target.PixelAt(x, 0), top, 3))
                << "top at " << x << ": " << Rgb(target.PixelAt(x, 0));
            EXPECT_TRUE(Near(target.PixelAt(x, kHeight - 1), bottom, 3))
                << "bottom at " << x << ": " << Rgb(target.PixelAt(x, kHeight - 1));
        }
        EXPECT_TRUE(Near(target.PixelAt(kWidth / 2, kHeight / 2 - 4), top, 3));
        EXPECT_TRUE(Near(target.PixelAt(kWidth / 2, kHeight / 2 + 3), bottom, 3));
    }
}

// In a window drawn by the CPU the renderer converts YUV itself (libyuv), scaled down first when the picture
// is drawn smaller: into the window's own format on SDL's software renderer (the player's window on Xvfb
// without a GPU), into an RGBA texture on Mesa's OpenGL. The mappings, the picture's rows top first and its
// cover of the window to every edge must come out as from SDL's own conversion on both.
TEST(SdlRendererTest, InAWindowDrawnByTheCpuAYuvPictureDrawsAsSdlConvertsIt) {
#if defined(__SANITIZE_ADDRESS__)
    // SDL's display connection (D-Bus, X11) and Mesa keep blocks for the life of the process, some made as
    // it first draws; the renderer's own memory is checked by the tests above.
    __lsan::ScopedDisabler libraries;
#endif
    VirtualDisplay display;
    if (!display.Up())
        GTEST_SKIP() << "no Xvfb to open a window on";
    // "" is the player's own choice.
    for (const char* asked : {"", "opengl"}) {
        SCOPED_TRACE(*asked ? asked : "the player's renderer");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, asked);
        WindowTarget target(kWidth, kHeight);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        if (!*asked && WindowTarget::DrawsInSoftware())
            EXPECT_EQ(target.RendererName(), "software");
        else if (target.RendererName() != "opengl")
            GTEST_SKIP() << "the window draws with " << target.RendererName() << ", not OpenGL";
        DrawsYuvAsSdlConvertsIt(target);
    }
}

TEST(SdlRendererTest, AFrameThatLooksAsTheLastIsNotDrawnAgainAndEveryChangeIs) {
    DrawFixture f;
    VideoFrame picture = RgbaPicture(4, 8, 255);
    f.renderer.SetVideoSource([&] { return &picture; });
    Sprite& white = f.WhiteSprite(4, 4);
    Image& image = f.ImageAt(f.canvas, {10, 20, 50, 30}, {255, 0, 0}, &white);
    auto& label = f.Box("Label", f.canvas, {20, 300, 160, 60}).AddComponent<TextLabel>();
    label.text = "Hello";
    label.size = 32;
    auto& mask = f.Box("Mask", f.canvas, {100, 100, 50, 50});
    f.ImageAt(mask, {0, 0, 80, 80}, {0, 0, 255});
    // Paints the target so that a frame not drawn is seen to leave it as it was.
    const auto paint = [&f] {
        SDL_SetRenderDrawColor(f.target.Renderer(), 9, 9, 9, 255);
        SDL_RenderClear(f.target.Renderer());
    };
    ASSERT_TRUE(f.renderer.DrawIfChanged());
    paint();
    EXPECT_FALSE(f.renderer.DrawIfChanged());
    EXPECT_EQ(f.At(5, 5), Color32(9, 9, 9, 255));

    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"colour",
         [&] {
             image.color = {0, 255, 0};
         }},
        {"place",
         [&] {
             image.GetSceneObject().GetComponent<RectLayout>()->anchoredPosition = {12, 20};
         }},
        {"fill",
         [&] {
             image.type = ImageType::Filled;
             image.SetFillAmount(0.5f);
         }},
        {"sprite", [&] { image.sprite = nullptr; }},
        {"text", [&] { label.text = "Bye"; }},
        {"text colour",
         [&] {
             label.color = {255, 0, 0};
         }},
        {"text alignment", [&] { label.alignment = TextAlignment::MiddleCenter; }},
        {"mask", [&] { mask.AddComponent<RectMask>(); }},
        {"hidden", [&] { image.GetSceneObject().SetActive(false); }},
        {"canvas",
         [&] {
             f.ImageAt(f.MakeCanvas("Top", 3), {0, 0, 20, 20}, {1, 2, 3});
         }},
        {"new picture", [&] { picture.serial = 2; }},
        {"no picture", [&] { f.renderer.SetVideoSource([] { return nullptr; }); }},
        {"lost contents", [&] { f.renderer.Invalidate(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        EXPECT_TRUE(f.renderer.DrawIfChanged());
        EXPECT_NE(f.At(5, 5), Color32(9, 9, 9, 255));
        paint();
        EXPECT_FALSE(f.renderer.DrawIfChanged());
    }
    // Draw always draws, and counts as the frame drawn last.
    f.Draw();
    EXPECT_FALSE(f.renderer.DrawIfChanged());
    EXPECT_TRUE(f.world.Errors().empty());
}

// A transform's rotation and scale turn and grow what is drawn about the object's pivot, children with it.
TEST(SdlRendererTest, RotationAndScaleTurnImagesAboutTheirPivot) {
    DrawFixture f;
    constexpr Color32 kRed{255, 0, 0, 255};
    constexpr Color32 kBlue{0, 0, 255, 255};
    // A 20 x 100 upright bar at the middle, turned a quarter: 100 wide, 20 high.
    Image& bar = f.ImageAt(f.canvas, {90, 150, 20, 100}, kRed);
    bar.Layout().pivot = {0.5f, 0.5f};
    bar.Layout().anchoredPosition = {100, 200};
    bar.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // A child of it 30 units above its centre: carried round to 30 units left of the centre.
    Image& child = f.ImageAt(bar.GetSceneObject(), {0, 0, 6, 6}, kBlue);
    child.Layout().anchorMin = child.Layout().anchorMax = child.Layout().pivot = {0.5f, 0.5f};
    child.Layout().anchoredPosition = {0, 30};
    f.Draw();
    EXPECT_EQ(f.At(100 - 45, 200), kRed);
    EXPECT_EQ(f.At(100 + 45, 200), kRed);
    EXPECT_EQ(f.At(100, 200 + 40), kBlack);
    EXPECT_EQ(f.At(100 - 30, 200), kBlue);
    // Scaled twice its size about the same pivot: 200 wide now, so it reaches the screen's edges.
    bar.GetTransform().SetLocalScale({2, 2, 1});
    f.Draw();
    EXPECT_EQ(f.At(5, 200), kRed);
    EXPECT_EQ(f.At(100, 200 + 15), kRed);
    EXPECT_EQ(f.At(100 - 60, 200), kBlue);
}

// A sprite with border insets keeps its corners at their size however large it is drawn: a 20 x 20 sprite
// whose 6-pixel corners are clear and whose rest is white, drawn 180 x 100, is clear only near the corners.
TEST(SdlRendererTest, ABorderedSpriteIsDrawnInNinePatches) {
    DrawFixture f;
    constexpr int kSize = 20, kCorner = 6;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool nearX = x < kCorner || x >= kSize - kCorner,
                       nearY = y < kCorner || y >= kSize - kCorner;
            if (nearX && nearY)
                pixels[(static_cast<std::size_t>(y) * kSize + x) * 4 + 3] = 0;
        }
    }
    auto& sprite = static_cast<Sprite&>(
        f.world.rt.GetResources().Add("Sprites/rounded", std::make_unique<Sprite>(kSize, kSize, pixels)));
    sprite.SetBorder({kCorner, kCorner, kCorner, kCorner});
    constexpr Color32 kWhite{255, 255, 255, 255};
    f.ImageAt(f.canvas, {10, 100, 180, 100}, kWhite, &sprite);
    f.Draw();
    EXPECT_EQ(f.At(12, 102), kBlack) << "the corner stays clear";
    EXPECT_EQ(f.At(10 + kCorner + 2, 102), kWhite) << "stretched whole, the clear corner would reach here";
    EXPECT_EQ(f.At(12, 100 + kCorner + 2), kWhite);
    EXPECT_EQ(f.At(187, 197), kBlack);
    EXPECT_EQ(f.At(100, 150), kWhite);
}

TEST(SdlRendererTest, AWindowsRendererLetsAFilesPixelsGoAndAnotherDecodesThemAgain) {
    const auto dir = TestWorld::NewTempDir("sprite-pixels");
    std::filesystem::create_directories(dir / "Sprites");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 10, 255));
    ASSERT_EQ(IMG_SavePNG(surface, (dir / "Sprites/dot.png").string().c_str()), 0);
    SDL_FreeSurface(surface);
    TestWorldOptions options;
    options.resourcesDir = dir;
    DrawFixture f(options);
    f.renderer.ReleaseSpritePixels(true);
    auto* fromFile = f.world.rt.GetResources().Load<Sprite>("Sprites/dot");
    ASSERT_NE(fromFile, nullptr);
    Sprite& madeInCode = f.WhiteSprite(4, 4);
    constexpr Color32 kWhite{255, 255, 255, 255}, kDot{200, 40, 10, 255};
    f.ImageAt(f.canvas, {10, 10, 40, 40}, kWhite, fromFile);
    f.ImageAt(f.canvas, {100, 10, 40, 40}, {0, 0, 255}, &madeInCode);
    f.Draw();
    EXPECT_EQ(f.At(30, 30), kDot);
    EXPECT_EQ(f.At(120, 30), Color32(0, 0, 255));
    EXPECT_TRUE(fromFile->PixelsReleased());
    EXPECT_TRUE(fromFile->Pixels().empty());
    EXPECT_FALSE(madeInCode.PixelsReleased()) << "nothing to decode it again from";
    EXPECT_EQ(madeInCode.Pixels().size(), 4u * 4 * 4);

    // A screenshot's renderer decodes the picture again, and leaves the sprite as it found it.
    const auto shoot = [&f] {
        OffscreenTarget shot(kWidth, kHeight);
        SdlRenderer renderer(f.world.rt, shot.Renderer());
        renderer.Draw();
        return std::make_pair(shot.PixelAt(30, kHeight - 1 - 30), shot.PixelAt(120, kHeight - 1 - 30));
    };
    EXPECT_EQ(shoot(), std::make_pair(kDot, Color32(0, 0, 255)));
    EXPECT_TRUE(fromFile->Pixels().empty());
    EXPECT_TRUE(f.world.Errors().empty());

    // Gone from the disk: a plain rect and an error naming the sprite, never a crash; the window's texture
    // stays.
    std::filesystem::remove(dir / "Sprites/dot.png");
    EXPECT_EQ(shoot().first, kWhite);
    ASSERT_EQ(f.world.Errors().size(), 1u);
    EXPECT_NE(f.world.Errors()[0].find("Sprites/dot"), std::string::npos) << f.world.Errors()[0];
    f.Draw();
    EXPECT_EQ(f.At(30, 30), kDot);
    std::filesystem::remove_all(dir);
}

TEST(SdlRendererTest, OffscreenPictureSavesAsPng) {
    DrawFixture f;
    f.ImageAt(f.canvas, {0, 0, 10, 10}, {255, 0, 0});
    f.Draw();
    const auto dir = TestWorld::NewTempDir("shot");
    f.target.SavePng(dir / "shot.png");
    EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 0u);
    EXPECT_THROW(f.target.SavePng(dir / "missing" / "shot.png"), IoError);
    EXPECT_THROW(OffscreenTarget(0, 10), IoError);
    std::filesystem::remove_all(dir);
}

}  // namespace
