/*
 * Tests how images and text labels arrive at their sizes, and how pictures and fonts that cannot
 * be used are reported. Layout tests share a fixture with one canvas and read results back through
 * RectLayout or the graphic's own rect. The picture test writes generated PNG files into a
 * temporary resources folder, which has to be filled and named in the options before the world is
 * built. Text expectations are computed from the font's own metrics, so they hold for whatever
 * font the label resolves to.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/TextLabel.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A canvas of 1080 x 1920 units with one child object under it.
struct UiFixture {
    // Declared before canvas because members are initialised in that order and canvas is created
    // from the world.
    TestWorld world;
    SceneObject& canvas = world.rt.CreateSceneObject("Canvas");
    UiFixture() { canvas.AddComponent<Canvas>(); }
    // With the default anchors, sizeDelta is the child's whole size; once a test stretches the
    // anchors it becomes an offset from the parent's size.
    SceneObject& Child(const std::string& name, float width, float height) {
        auto& o = world.rt.CreateSceneObject(name, &canvas.GetTransform());
        auto& layout = o.AddComponent<RectLayout>();
        layout.sizeDelta = {width, height};
        return o;
    }
};

// A valid PNG of one-bit grey pixels, all black: small on disk however large its picture.
std::string BlackPng(std::uint32_t width, std::uint32_t height) {
    // Builds one PNG chunk: big-endian data length, type, data, big-endian checksum. The checksum
    // covers type and data but not the length, hence the separate body. The 13 header bytes, for
    // example, give the length bytes 00 00 00 0D.
    auto chunk = [](const char* type, const std::string& data) {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>(data.size() >> shift & 0xff);
        const std::string body = type + data;
        out += body;
        const auto crc =
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>(crc >> shift & 0xff);
        return out;
    };
    std::string ihdr;
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr += static_cast<char>(v >> shift & 0xff);
    // The length 5 is passed because the literal holds zero bytes; without it the string would end
    // after the first byte.
    ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // depth 1, grey, deflate, no filter, no interlace
    // A row is one filter byte plus the pixels packed eight to a byte and rounded up: width 20000
    // takes 2500 + 1 bytes, width 8193 takes 1025 + 1. Zero bytes serve both as "no filter" and as
    // black pixels.
    const std::string raw(static_cast<std::size_t>((width + 7) / 8 + 1) * height, '\0');
    // packedSize goes in as the room available and comes back as the bytes used, so the buffer is
    // cut to it afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", packed) +
           chunk("IEND", "");
}

// Picture sizes are checked from the file's header before any pixel is decoded.
TEST(GraphicTest, APictureLargerThanItsBoundIsAnErrorBeforeItIsDecoded) {
    const auto dir = TestWorld::NewTempDir("sprites");
    std::filesystem::create_directories(dir / "Sprites");
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before the world reads it. The sizes probe separate bounds: 20000 x 1 has few pixels but too
    // long a side, while 8193 x 8193 has shorter sides than the accepted 16384 x 2 but about 67
    // million pixels.
    std::ofstream(dir / "Sprites/wide.png", std::ios::binary) << BlackPng(20000, 1);
    std::ofstream(dir / "Sprites/huge.png", std::ios::binary) << BlackPng(8193, 8193);
    std::ofstream(dir / "Sprites/fits.png", std::ios::binary) << BlackPng(16384, 2);
    TestWorldOptions options;
    options.resourcesDir = dir;
    TestWorld world(options);
    EXPECT_EQ(world.rt.GetResources().Load("Sprites/wide"), nullptr);
    EXPECT_EQ(world.rt.GetResources().Load("Sprites/huge"), nullptr);
    ASSERT_EQ(world.Errors().size(), 2u);
    EXPECT_NE(world.Errors()[0].find("is 20000 x 1 pixels, more than a picture may have"), std::string::npos)
        << world.Errors()[0];
    EXPECT_NE(world.Errors()[1].find("is 8193 x 8193 pixels"), std::string::npos) << world.Errors()[1];
    auto* fits = world.rt.GetResources().Load<Sprite>("Sprites/fits");
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->Width(), 16384);
    std::filesystem::remove_all(dir);
}

TEST(GraphicTest, ImageNativeSizeAndFillAmount) {
    UiFixture ui;
    auto& o = ui.Child("Bar", 10, 10);
    auto& image = o.AddComponent<Image>();
    image.SetNativeSize();  // no sprite: nothing changes
    EXPECT_FLOAT_EQ(image.GetRect().width, 10);

    // A sprite made from a size alone is enough here, since only its width and height are used.
    // The resources own it.
    auto& sprite =
        static_cast<Sprite&>(ui.world.rt.GetResources().Add("Sprites/bar", std::make_unique<Sprite>(64, 24)));
    image.sprite = &sprite;
    image.SetNativeSize();
    EXPECT_FLOAT_EQ(image.GetRect().width, 64);
    EXPECT_FLOAT_EQ(image.GetRect().height, 24);

    // Stretched anchors keep stretching: only the size beyond them changes.
    auto& layout = *o.GetComponent<RectLayout>();
    layout.anchorMin = {0, 0};
    layout.anchorMax = {0, 1};
    // The parent is 1920 high and the vertical anchors span all of it, so the rect's height is
    // 1920 + sizeDelta.y. A height of 24 therefore needs a sizeDelta.y of -1896.
    image.SetNativeSize();
    EXPECT_FLOAT_EQ(layout.sizeDelta.y, 24 - 1920);
    EXPECT_FLOAT_EQ(image.GetRect().height, 24);

    image.type = ImageType::Filled;
    // The amount is clamped to 0..1 when stored, and the filled width is that share of 64: 0.25
    // gives 16, 1.5 is kept as 1 and gives 64, -1 is kept as 0.
    struct {
        float set, stored, width;
    } cases[] = {{0.25f, 0.25f, 16}, {1.5f, 1, 64}, {-1, 0, 0}, {0.5f, 0.5f, 32}};
    for (const auto& c : cases) {
        image.SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.GetFillAmount(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(image.GetFilledRect().width, c.width) << c.set;
    }
    // The fill amount is still 0.5 from the last case, so a width of 64 shows that a Simple image
    // ignores it.
    image.type = ImageType::Simple;
    EXPECT_FLOAT_EQ(image.GetFilledRect().width, 64);
}

TEST(GraphicTest, TextLabelMeasuresWithRealFontMetrics) {
    UiFixture ui;
    auto& label = ui.Child("Label", 400, 10).AddComponent<TextLabel>();
    label.size = 30;
    Font& font = label.ResolvedFont();
    // The range is loose on purpose of the check: line height must exceed the font size without
    // tying the test to exact metrics.
    const float line = font.LineHeight(30);
    EXPECT_GT(line, 30);
    EXPECT_LT(line, 45);
    // Empty text has no lines, so its height is 0 and not one line.
    EXPECT_EQ(label.PreferredHeight(400), 0);

    label.text = "Hi";
    EXPECT_FLOAT_EQ(label.PreferredHeight(400), line);
    const float wide = font.MeasureWidth("WWWW", 30);
    EXPECT_GT(wide, font.MeasureWidth("iiii", 30));
    EXPECT_GT(font.MeasureWidth("Hi", 30), font.MeasureWidth("Hi", 15));

    // Words wrap at the width; a newline always breaks; unwrapped text keeps one line per paragraph.
    label.text = "one two three four five six seven eight nine ten";
    // Lines and PreferredHeight must agree on the wrapping at a given width, since the height is
    // the line count times the line height.
    const auto lines = label.Lines(200);
    EXPECT_GT(lines.size(), 2u);
    for (const auto& l : lines)
        EXPECT_LE(font.MeasureWidth(l, 30), 200) << l;
    EXPECT_FLOAT_EQ(label.PreferredHeight(200), line * static_cast<float>(lines.size()));
    EXPECT_FLOAT_EQ(label.PreferredHeight(5000), line);
    label.text = "first\nsecond";
    EXPECT_FLOAT_EQ(label.PreferredHeight(5000), 2 * line);
    // With wrapping off, the width passed to PreferredHeight no longer matters, and PreferredWidth
    // is the whole text on one line.
    label.wrap = false;
    label.text = "one two three four five six seven eight nine ten";
    EXPECT_FLOAT_EQ(label.PreferredHeight(100), line);
    EXPECT_FLOAT_EQ(label.PreferredWidth(), font.MeasureWidth(label.text, 30));
    // A word wider than the width takes a line of its own rather than vanishing.
    EXPECT_EQ(font.Wrap("a supercalifragilistic b", 30, 60),
              (std::vector<std::string>{"a", "supercalifragilistic", "b"}));
}

TEST(GraphicTest, ContentSizeFitterSizesToTextAtOnce) {
    UiFixture ui;
    auto& o = ui.Child("Msg", 300, 5);
    auto& label = o.AddComponent<TextLabel>();
    auto& fitter = o.AddComponent<ContentSizeFitter>();
    const float line = label.ResolvedFont().LineHeight(label.size);
    // The height of 5 given to Child is already replaced when the fitter is added, without a frame
    // or a Refit.
    EXPECT_FLOAT_EQ(o.GetComponent<RectLayout>()->Height(), 0);  // fitted on enable: empty text

    label.text = "short";
    fitter.Refit();
    EXPECT_FLOAT_EQ(o.GetComponent<RectLayout>()->Height(), line);
    label.text = "a much longer message that certainly needs several lines at this width";
    // Fits the height against the current width, which stays at 300 because the horizontal fit has
    // not been switched on yet.
    fitter.SetLayoutVertical();
    const float tall = o.GetComponent<RectLayout>()->Height();
    EXPECT_GE(tall, 3 * line);
    EXPECT_FLOAT_EQ(o.GetComponent<RectLayout>()->Width(), 300);

    // Width now follows the text too. It has to be settled before the height, because the width
    // decides how many lines the text wraps into.
    fitter.horizontalFit = FitMode::PreferredSize;
    label.text = "short";
    fitter.Refit();
    EXPECT_FLOAT_EQ(o.GetComponent<RectLayout>()->Width(),
                    label.ResolvedFont().MeasureWidth("short", label.size));
    EXPECT_FLOAT_EQ(o.GetComponent<RectLayout>()->Height(), line);

    // A column: short text keeps its own width, long text stops at the column and wraps.
    fitter.maxWidth = 200;
    fitter.Refit();
    EXPECT_LT(o.GetComponent<RectLayout>()->Width(), 200);
    label.text = "a much longer message that certainly needs several lines at this width";
    fitter.Refit();
    EXPECT_FLOAT_EQ(o.GetComponent<RectLayout>()->Width(), 200);
    EXPECT_GE(o.GetComponent<RectLayout>()->Height(), 3 * line);
}

TEST(GraphicTest, MissingFontIsAClearError) {
    const auto dir = TestWorld::NewTempDir("nofont");
    TestWorldOptions options;
    // Nothing is written to this folder, so the world has no font to find there. Adding the label
    // and setting its text still succeed; the error comes when the text is measured.
    options.resourcesDir = dir;
    TestWorld world(options);
    auto& o = world.rt.CreateSceneObject("Label");
    auto& label = o.AddComponent<TextLabel>();
    label.text = "x";
    EXPECT_THROW(label.PreferredHeight(100), MissingResourceError);
    std::filesystem::remove_all(dir);
}

}  // namespace
