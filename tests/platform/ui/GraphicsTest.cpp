/*
 * Checks what the UI draws, from single quads up to the finished draw list. Image and text meshes
 * are requested directly and measured by area, extent and quad count; generated sprites and font
 * glyphs are checked pixel by pixel. Two tests write to a cache folder on disk, damage a file in
 * it and expect the same picture again. The last test goes through the UiSystem to see how canvas
 * groups, masks and canvas order shape the draw commands, and when meshes are rebuilt.
 */
#include "UiTestSupport.h"

#include "platform/render/Texture2D.h"
#include "platform/ui/Font.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ProceduralSprite.h"
#include "platform/ui/Text.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

using namespace Engine;
using namespace UiTest;

namespace {

// Splits the quad along the diagonal from corner 0 to corner 2 and adds the two triangles. The
// absolute value makes the winding irrelevant, and a quad with two equal corners correctly counts
// as one triangle.
float QuadArea(const UiQuad& q) {
    auto tri = [](Vector2 a, Vector2 b, Vector2 c) {
        return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    };
    return tri(q.pos[0], q.pos[1], q.pos[2]) + tri(q.pos[0], q.pos[2], q.pos[3]);
}
// Overlapping quads count twice, so the sum is the covered area only for meshes whose quads do not
// overlap.
float Area(const std::vector<UiQuad>& quads) {
    float a = 0;
    for (auto& q : quads)
        a += QuadArea(q);
    return a;
}
// Gives -1e9 for an empty list, so callers check for quads first where a mesh may be empty.
float MaxX(const std::vector<UiQuad>& quads) {
    float m = -1e9f;
    for (auto& q : quads)
        for (auto& p : q.pos)
            m = std::max(m, p.x);
    return m;
}

struct Graphics : UiFixture {
    // Centred on the origin with an area of 100 × 50 = 5000, from which the expected areas and
    // extents below are derived.
    Rect r{-50, -25, 100, 50};
};

TEST_F(Graphics, FilledImagesShowTheirFillAmount) {
    Image* img = MakeImage(canvasRect, "Bar", {100, 100}, {100, 50});
    img->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount, area;
        // For example, a horizontal fill of 0.3 from the left is 30 wide: x -50 to -20, area 30 ×
        // 50 = 1500. A quarter turn clockwise from the top is the top right quadrant, x 0 to 50,
        // area 50 × 25 = 1250.
        float x0, x1; // horizontal extent expected, when checked
    } cases[] = {
        {Image::FillMethod::Horizontal, Image::ORIGIN_LEFT, 0.3f, 1500, -50, -20},
        {Image::FillMethod::Horizontal, Image::ORIGIN_RIGHT, 0.3f, 1500, 20, 50},
        {Image::FillMethod::Vertical, Image::ORIGIN_TOP, 0.5f, 2500, -50, 50},
        {Image::FillMethod::Radial360, Image::ORIGIN360_TOP, 0.25f, 1250, 0, 50},
        {Image::FillMethod::Radial360, Image::ORIGIN360_BOTTOM, 0.5f, 2500, -50, 0},
        {Image::FillMethod::Radial360, Image::ORIGIN360_BOTTOM, 0.8f, 5000 * 0.8f, -50, 50},
        {Image::FillMethod::Radial360, Image::ORIGIN360_BOTTOM, 0.0f, 0, 0, 0},
        {Image::FillMethod::Radial360, Image::ORIGIN360_BOTTOM, 1.0f, 5000, -50, 50},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        const auto& quads = img->Mesh(r, 1);
        std::string what = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin) + " at " +
                           std::to_string(c.amount);
        // A radial 0.8 of a non-square rectangle is not 80 % of its area; check area only where exact.
        if (!(c.method == Image::FillMethod::Radial360 && c.amount == 0.8f)) {
            EXPECT_NEAR(Area(quads), c.area, 0.5f) << what;
        }
        // An empty mesh has no extent to measure, so the x checks below are skipped.
        if (c.amount == 0) {
            EXPECT_TRUE(quads.empty()) << what;
            continue;
        }
        float lo = 1e9f;
        for (auto& q : quads)
            for (auto& p : q.pos)
                lo = std::min(lo, p.x);
        EXPECT_NEAR(lo, c.x0, 1e-3) << what;
        EXPECT_NEAR(MaxX(quads), c.x1, 1e-3) << what;
    }
    // Clockwise from the bottom, 0.8 of the turn leaves the wedge right of the bottom centre open.
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = Image::ORIGIN360_BOTTOM;
    img->SetFillAmount(0.8f);
    const auto& q = img->Mesh(r, 1);
    float missing = 5000 - Area(q);
    EXPECT_GT(missing, 100);
    // The open fifth of the turn is less than a quarter, so it fits inside the bottom right
    // quadrant of 50 × 25 = 1250.
    EXPECT_LT(missing, 1250);
}

TEST_F(Graphics, SlicedImagesKeepTheirBordersAndPanelsComeFromShapes) {
    ProceduralSprite panel;
    panel.shape = ProceduralSprite::Shape::RoundedRect;
    panel.width = panel.height = 48;
    panel.radius = 12;
    panel.Generate();
    ASSERT_NE(panel.texture.Get(), nullptr);
    // The border is the radius of 12 plus 1, which keeps the whole curve inside the corner slices,
    // where it is not stretched.
    EXPECT_EQ(panel.border, (Vector4{13, 13, 13, 13})) << "slices just past the corner radius";
    EXPECT_EQ(panel.texture->GetPixel(0, 0).a, 0) << "rounded corner";
    EXPECT_EQ(panel.texture->GetPixel(24, 24).a, 255) << "solid middle";

    Image* img = MakeImage(canvasRect, "Panel", {200, 200}, {300, 100});
    img->sprite = &panel;
    img->type = Image::Type::Sliced;
    const auto& quads = img->Mesh({-150, -50, 300, 100}, 1);
    ASSERT_EQ(quads.size(), 9u);
    // Quad 0 is a corner and quad 4 the centre of the 3 × 3 grid; corners 0 and 2 of a quad lie
    // diagonally opposite, so their difference in x is its width.
    EXPECT_NEAR(quads[0].pos[2].x - quads[0].pos[0].x, 13, 1e-4) << "corner stays 13 units wide";
    EXPECT_NEAR(quads[4].pos[2].x - quads[4].pos[0].x, 300 - 26, 1e-4) << "the middle stretches";
    img->fillCenter = false;
    EXPECT_EQ(img->Mesh({-150, -50, 300, 100}, 1).size(), 8u);

    // Too small for its borders: they shrink together.
    img->fillCenter = true;
    const auto& small = img->Mesh({0, 0, 20, 20}, 1);
    // Two borders of 13 need 26 but only 20 is there, so each is scaled down to 10 and the middle
    // has no width left.
    EXPECT_NEAR(small[0].pos[2].x - small[0].pos[0].x, 10, 1e-4);

    using S = ProceduralSprite::Shape;
    for (auto shape : {S::Log,       S::Plate, S::Planks,   S::Gear,     S::Tire,       S::Pause,    S::Arrow,
                       S::Padlock,   S::Axe,   S::Truck,    S::PineTree, S::BigTree,    S::Bush,     S::Crate,
                       S::Barricade, S::Fence, S::LogStack, S::TirePile, S::WreckedCar, S::Container}) {
        ProceduralSprite icon;
        icon.shape = shape;
        icon.width = icon.height = 64;
        icon.Generate();
        // Counts the pixels that are more than half opaque. The two bounds catch an icon that
        // comes out blank and one that floods its whole 64 × 64 square.
        int opaque = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                opaque += icon.texture->GetPixel(x, y).a > 128;
        EXPECT_GT(opaque, 400) << "icon " << static_cast<int>(shape) << " paints something";
        EXPECT_LT(opaque, 64 * 64 - 200) << "icon " << static_cast<int>(shape) << " leaves a margin";
        for (Vector2 corner : {Vector2{0, 0}, Vector2{63, 0}, Vector2{0, 63}, Vector2{63, 63}})
            EXPECT_EQ(icon.texture->GetPixel(corner.x, corner.y).a, 0) << "icon " << static_cast<int>(shape);
    }
    // Content names every shape, in order.
    EnumNames names = EnumNamesOf(S{});
    // Holds only while Container is the last enumerator. A shape added after it needs a name in
    // the table and a new last entry here.
    ASSERT_EQ(names.count, static_cast<int>(S::Container) + 1);
    EXPECT_STREQ(names.names[static_cast<int>(S::PineTree)], "PineTree");
    EXPECT_STREQ(names.names[static_cast<int>(S::Container)], "Container");
}

TEST_F(Graphics, PaintedSpritesAreReadBackFromTheCacheAndATornFileIsPaintedAgain) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder. It is
    // emptied first, because the file counts below assume a fresh start.
    fs::path folder = fs::path(::testing::TempDir()) / ("sprite_cache_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // The folder is static state shared by all sprites in the process, so it is set back at the
    // end of the test.
    ProceduralSprite::SetCacheFolder(folder.string());
    auto make = [](float radius) {
        auto sprite = std::make_unique<ProceduralSprite>();
        sprite->shape = ProceduralSprite::Shape::RoundedRect;
        sprite->width = sprite->height = 48;
        sprite->radius = radius;
        sprite->borderWidth = 2;
        sprite->Generate();
        return sprite;
    };
    auto painted = make(12);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    // Generating the first sprite writes exactly one file. Its path is kept so that this very file
    // can be cut short later.
    ASSERT_EQ(files.size(), 1u);
    auto cached = make(12);
    EXPECT_EQ(cached->border, painted->border);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(cached->texture->GetPixel(x, y).a, painted->texture->GetPixel(x, y).a) << x << "," << y;
    // The radius is part of what identifies a cached sprite: 10 in place of 12 leads to a second
    // file instead of a wrong hit on the first.
    make(10); // other fields, another file
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    // A torn file is not used: the sprite is painted again (and the file made whole).
    fs::resize_file(files[0], 100);
    auto repainted = make(12);
    EXPECT_EQ(repainted->texture->GetPixel(24, 24).a, 255);
    EXPECT_EQ(repainted->texture->GetPixel(0, 0).a, 0);
    // The full size is back: 48 × 48 pixels of 4 bytes and 8 bytes more, 9224 in all, after the
    // cut to 100.
    EXPECT_EQ(fs::file_size(files[0]), 48u * 48u * 4u + 8u);
    ProceduralSprite::SetCacheFolder("");
    fs::remove_all(folder);
}

// A glyph as drawn: its box and the coverage of its cell in the atlas.
struct DrawnGlyph {
    float x0, y0, x1, y1;
    std::vector<int> coverage;
    // Compares boxes and coverage exactly. The position in the atlas is not part of the struct, so
    // a glyph packed elsewhere on the next run still counts as equal.
    bool operator==(const DrawnGlyph&) const = default;
};

DrawnGlyph Draw(Font& font, char32_t c, int size, int outline) {
    // Has to come before the atlas is read, since asking for a glyph is what puts it there.
    const Font::Glyph& g = font.GetGlyph(c, size, outline);
    DrawnGlyph d{g.x0, g.y0, g.x1, g.y1, {}};
    const Texture2D& atlas = *font.atlas();
    // The uv rectangle holds two opposite corners as fractions of the atlas. Multiplying by its
    // size and rounding gives whole texels, with the far edge excluded by the loops.
    int x0 = static_cast<int>(std::lround(g.uv.x * atlas.width())),
        y0 = static_cast<int>(std::lround(g.uv.y * atlas.height()));
    int x1 = static_cast<int>(std::lround(g.uv.z * atlas.width())),
        y1 = static_cast<int>(std::lround(g.uv.w * atlas.height()));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            d.coverage.push_back(static_cast<int>(std::lround(atlas.GetPixel(x, y).a * 255)));
    return d;
}

TEST_F(Graphics, RasterisedGlyphsAreReadBackFromTheCacheAndADamagedOneIsRasterisedAgain) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(::testing::TempDir()) / ("glyph_cache_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    Font::SetCacheFolder(folder.string());
    struct Case {
        char32_t c;
        // A mix of outlined and plain glyphs, with a blank one and one outside ASCII, so that the
        // cache has to keep size, outline and character apart.
        int size, outline;
    } cases[] = {{U'A', 32, 0}, {U'g', 40, 3}, {U' ', 32, 3}, {U'\u00e9', 24, 2}};
    auto drawAll = [&](Font& font) {
        std::vector<DrawnGlyph> out;
        for (const Case& c : cases)
            out.push_back(Draw(font, c.c, c.size, c.outline));
        return out;
    };

    std::vector<DrawnGlyph> rasterised;
    {
        // Each font lives in its own block, so the next one starts without glyphs in memory and
        // can only get them from disk or by rasterising.
        Font font;
        ASSERT_TRUE(font.Load());
        rasterised = drawAll(font);
        EXPECT_TRUE(font.SaveGlyphCache());
        // The return value says whether anything was written, which the test uses below to tell
        // cached glyphs from freshly rasterised ones.
        EXPECT_FALSE(font.SaveGlyphCache()) << "nothing new to keep";
    }
    // Makes sure the comparisons below have real pixels to compare; two empty lists would be equal
    // as well.
    ASSERT_FALSE(rasterised[1].coverage.empty());
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        files.push_back(e.path());
    // All glyphs share one file, unlike the sprites, which get one each.
    ASSERT_EQ(files.size(), 1u);
    {
        Font font;
        ASSERT_TRUE(font.Load());
        EXPECT_EQ(drawAll(font), rasterised);
        EXPECT_FALSE(font.SaveGlyphCache()) << "every glyph came from the cache";
        Draw(font, U'Z', 32, 3);
        EXPECT_TRUE(font.SaveGlyphCache()) << "a glyph rasterised since joins the cache";
    }
    // A torn file is not used: the glyphs are rasterised again, the same, and the file made whole.
    fs::resize_file(files[0], fs::file_size(files[0]) - 5);
    {
        Font font;
        ASSERT_TRUE(font.Load());
        EXPECT_EQ(drawAll(font), rasterised);
        // True shows that the glyphs were rasterised anew: had they come from the file, there
        // would be nothing to save.
        EXPECT_TRUE(font.SaveGlyphCache());
    }
    Font::SetCacheFolder("");
    fs::remove_all(folder);
}

TEST_F(Graphics, TextMeasuresWrapsAlignsAndColours) {
    RectTransform* rt = MakeRect(canvasRect, "Label", {200, 200}, {120, 200});
    Text* t = rt->gameObject()->AddComponent<Text>();
    ASSERT_NE(t->ResolvedFont(), nullptr) << "the default font loads";
    t->fontSize = 20;
    t->text = "1";
    float one = t->preferredWidth();
    t->text = "1234";
    float four = t->preferredWidth();
    EXPECT_GT(one, 5);
    EXPECT_NEAR(four, one * 4, one * 0.5f) << "digits share one width";

    t->text = "wood metal planks tires gears";
    float singleLine = t->preferredWidth();
    // Guards the wrapping check: a text narrower than the rect's 120 would never need a second
    // line.
    EXPECT_GT(singleLine, 120);
    const auto& wrapped = t->Mesh(rt->rect(), 1);
    EXPECT_GE(t->lineCount(), 3);
    // The words have 4, 5, 6, 5 and 5 letters, 25 together; spaces produce no quad.
    EXPECT_EQ(wrapped.size(), 25u) << "one quad per visible character";
    EXPECT_GT(t->preferredHeight(), 2.5f * 20) << "wrapped lines stack up";
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    // Called for its side effect: the line count comes from the last mesh built, so it has to be
    // built again after the overflow mode changes.
    t->Mesh(rt->rect(), 1);
    EXPECT_EQ(t->lineCount(), 1);

    t->text = "42";
    t->alignment = TextAnchor::MiddleRight;
    const auto& right = t->Mesh(rt->rect(), 1);
    // The rect is 120 wide around its centre, which puts the right edge at 60. The tolerance of 3
    // leaves room for the gap beside the last digit.
    EXPECT_NEAR(MaxX(right), 60, 3) << "right-aligned against the rectangle's edge";

    t->text = "<color=red>A</color>B<color=#00ff00>C";
    const auto& rich = t->Mesh(rt->rect(), 1);
    // Tags leave no quads. The closing tag returns to the text's own colour, and a colour that is
    // never closed runs to the end of the text.
    ASSERT_EQ(rich.size(), 3u);
    EXPECT_TRUE(rich[0].ownColor);
    EXPECT_EQ(rich[0].color.r, 255);
    EXPECT_EQ(rich[0].color.g, 0);
    EXPECT_FALSE(rich[1].ownColor) << "B takes the text colour";
    EXPECT_EQ(rich[2].color.g, 255);
    t->text = "a <b>bold</b> <unknown> tag";
    t->Mesh(rt->rect(), 1);
    // Known tags and spaces vanish while an unknown tag is drawn letter by letter, so 1 + 4 + 9 +
    // 3 = 17 quads remain.
    EXPECT_EQ(t->Mesh(rt->rect(), 1).size(), std::string("abold<unknown>tag").size());

    t->text = "12";
    t->outline = true;
    const auto& outlined = t->Mesh(rt->rect(), 2);
    // Outline quads come first, so they are drawn beneath: 0 and 1 are the outlines of the two
    // digits, 2 and 3 the digits themselves.
    ASSERT_EQ(outlined.size(), 4u) << "an outline quad under each glyph";
    EXPECT_TRUE(outlined[0].ownColor);
    EXPECT_LT(outlined[0].color.r, 60) << "dark";
    EXPECT_FALSE(outlined[3].ownColor);
    EXPECT_GT(outlined[0].pos[2].x - outlined[0].pos[0].x, outlined[2].pos[2].x - outlined[2].pos[0].x);

    t->outline = false;
    t->text = "A much longer label that must shrink to fit";
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 60;
    rt->SetSizeDelta({120, 40});
    // The fitted size is worked out while the mesh is built, so it must be built before the size
    // is read.
    t->Mesh(rt->rect(), 1);
    EXPECT_LT(t->fontSizeUsedForBestFit(), 20);
    EXPECT_GE(t->fontSizeUsedForBestFit(), 8);
}

TEST_F(Graphics, DrawListAppliesGroupsClippingAndCanvasOrder) {
    RectTransform* panel = MakeRect(canvasRect, "Panel", {200, 200}, {200, 200});
    panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    RectTransform* inner = MakeRect(panel, "Inner", {100, 100}, {100, 100});
    inner->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image* img = inner->gameObject()->AddComponent<Image>();
    img->color = {1, 0.5f, 0, 1};
    Image* hidden = MakeImage(panel, "Hidden", {10, 10}, {10, 10});
    hidden->gameObject()->SetActive(false);

    Canvas* top = MakeCanvas("Top", 3);
    RectTransform* view = MakeRect(top->rectTransform(), "View", {400, 400}, {100, 100});
    view->gameObject()->AddComponent<RectMask2D>();
    // The view covers x 350 to 450. This image lies within it, while the next one starts at 350 +
    // 400 - 40 = 710 and has no part inside.
    MakeImage(view, "Inside", {50, 50}, {80, 80});
    MakeImage(view, "Outside", {400, 50}, {80, 80});

    // A queue of the test's own, separate from the world's module, so the commands stay readable
    // here.
    UiDrawQueue queue(*world);
    UiSystem::Of(*world).BuildDrawList(queue);
    ASSERT_EQ(queue.commands.size(), 2u);
    EXPECT_EQ(queue.commands[0].sortOrder, 0);
    // A quad is drawn as two triangles, six vertices.
    EXPECT_EQ(queue.commands[0].vertexCount, 6u) << "one visible quad; the inactive image is not drawn";
    const UiVertex& v = queue.vertices[queue.commands[0].firstVertex];
    // 0.5 × 0.5 × 255 is about 64. The groups touch alpha only, so the green of 0.5 stays at 128.
    EXPECT_NEAR(v.color.a, 64, 1) << "nested groups multiply: 0.5 × 0.5";
    EXPECT_EQ(v.color.g, 128);
    EXPECT_FALSE(queue.commands[0].clip);

    const UiDrawCommand& masked = queue.commands[1];
    EXPECT_EQ(masked.sortOrder, 3) << "the higher canvas draws later";
    EXPECT_TRUE(masked.clip);
    EXPECT_FLOAT_EQ(masked.clipRect.x, 350);
    EXPECT_FLOAT_EQ(masked.clipRect.width, 100);
    EXPECT_EQ(masked.vertexCount, 6u) << "the quad wholly outside the mask is dropped";
    // Images without a sprite draw with the shared white texture and get their look from the
    // vertex colour.
    EXPECT_EQ(masked.texture, UiSystem::Of(*world).WhiteTexture());

    // Steady frames reuse every mesh; colour changes don't rebuild, content changes do.
    Frames(3);
    // The count is read after a few unchanged frames, so only the changes made below can raise it.
    int builds = img->meshBuildCount();
    img->color = {0, 0, 1, 1};
    Frames(2);
    EXPECT_EQ(img->meshBuildCount(), builds);
    // A new size changes the vertices themselves, so the cached mesh is built again, exactly once.
    inner->SetSizeDelta({120, 100});
    Frames(1);
    EXPECT_EQ(img->meshBuildCount(), builds + 1);
    EXPECT_EQ(world->Module<UiDrawQueue>().commands.size(), 0u)
        << "the frame's queue is cleared when the frame is done";
}

} // namespace
