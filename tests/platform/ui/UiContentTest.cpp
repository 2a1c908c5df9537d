// UI objects from content: a prefab with RectTransforms, an image with a procedural sprite
// asset and a text, loaded through the asset database and copied under a canvas.
#include "UiTestSupport.h"

#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentModule.h"
#include "platform/content/Instantiate.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/ProceduralSprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"

#include <filesystem>
#include <fstream>

using namespace Engine;
using namespace UiTest;

namespace {

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST_F(UiFixture, PrefabsWithRectTransformsLoadAndCopyUnderACanvas) {
    RegisterUiTypes();
    std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "ui_content";
    std::filesystem::remove_all(root);
    Write(root / "build.json", R"({"scenes": []})");
    Write(root / "Sprites/Panel.asset.json", R"({"type": "ProceduralSprite",
        "fields": {"shape": "RoundedRect", "width": 32, "height": 32, "radius": 8}})");
    Write(root / "Prefabs/Dialog.prefab.json", R"({
        "name": "Dialog",
        "transform": {"type": "RectTransform", "fields": {
            "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
            "anchoredPosition": [0, 40], "sizeDelta": [300, 200]}},
        "components": [{"type": "Image", "fields": {"sprite": {"asset": "Sprites/Panel"}, "type": "Sliced",
                                                     "color": [0.2, 0.3, 0.4, 1]}}],
        "children": [{"name": "Title",
            "transform": {"type": "RectTransform", "fields": {
                "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-20, 50]}},
            "components": [{"type": "Text", "fields": {"text": "PAUSED", "fontSize": 32, "alignment": "MiddleCenter",
                                                        "outline": true}}]}]
    })");
    std::vector<std::string> errors;
    AssetDatabase::Options options;
    options.errorSink = [&](const std::string& e) { errors.push_back(e); };
    AssetDatabase db(root.string(), options);
    InstallContent(*world, db);

    GameObject* prefab = db.Load<GameObject>("Prefabs/Dialog");
    ASSERT_NE(prefab, nullptr) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty()) << errors[0];
    GameObject* copy = Instantiate(*prefab, canvasRect);
    ASSERT_NE(copy, nullptr);
    auto* rt = AsRect(copy->transform);
    ASSERT_NE(rt, nullptr) << "the copy keeps its RectTransform";
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{0, 40}));
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 120, 1e-3) << "centred on the canvas's bottom edge";
    EXPECT_NEAR(c[0].y, 40, 1e-3);

    auto* title = AsRect(rt->Find("Title"));
    ASSERT_NE(title, nullptr);
    title->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 130, 1e-3);
    EXPECT_NEAR(c[2].y, 240, 1e-3) << "the title hangs from the dialog's top";
    EXPECT_NEAR(c[0].y, 190, 1e-3);

    Image* image = copy->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_NE(image->GetSprite()->texture.Get(), nullptr) << "the procedural sprite painted itself at load";
    EXPECT_EQ(image->type, Image::Type::Sliced);
    Text* text = title->gameObject()->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "PAUSED");
    EXPECT_TRUE(text->outline);

    Frame();
    EXPECT_GT(UiSystem::Of(*world).lastStats().quads, 9 + 6) << "the panel's slices and the title's glyphs";
    std::filesystem::remove_all(root);
}

} // namespace
