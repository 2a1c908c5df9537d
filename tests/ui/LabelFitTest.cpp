// Every authored label of the repository's prefabs, laid out on a 540×960 portrait screen: a
// label in a box one line tall must fit on one line, or it wraps into a second line that spills
// out of its box (titles and button captions did). Best-fit labels shrink and are left out, so
// are labels the game fills in at run time over an empty authored text.
#include "UiTestSupport.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string PathOf(const Engine::Transform* t, const Engine::Transform* root) {
    std::string path = t->gameObject()->GetName();
    for (t = t->parent(); t && t != root->parent(); t = t->parent())
        path = t->gameObject()->GetName() + "/" + path;
    return path;
}

using LabelFit = UiTest::UiFixture;

TEST_F(LabelFit, OneLineLabelsOfEveryPrefabFitOnOneLine) {
    const char* content = std::getenv("SCRAPWOOD_CONTENT_DIR");
    ASSERT_NE(content, nullptr) << "run through ctest (SCRAPWOOD_CONTENT_DIR)";
    Engine::RectTransform* screen = Engine::AsRect(canvas->transform);
    screen->SetSizeDelta({540, 960});

    std::vector<std::string> prefabs;
    fs::path root = fs::path(content) / "Prefabs";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = entry.path().filename().string();
        const std::string suffix = ".prefab.json";
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string relative = fs::relative(entry.path(), content).generic_string();
        prefabs.push_back(relative.substr(0, relative.size() - suffix.size()));
    }
    std::sort(prefabs.begin(), prefabs.end());
    ASSERT_FALSE(prefabs.empty());

    int checked = 0;
    for (const std::string& prefab : prefabs) {
        Engine::GameObject* copy = Spawn(prefab);
        Engine::RectTransform* rect = copy ? Engine::AsRect(copy->transform) : nullptr;
        if (!rect) continue; // world objects: no labels
        // A scene's UI root is a canvas of its own, as big as the screen.
        if (copy->GetComponent<Engine::Canvas>()) {
            rect->SetAnchors({0, 0}, {1, 1});
            rect->SetSizeDelta({0, 0});
        }
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(Engine::AsRect(copy->transform));
        for (Engine::Text* label : copy->GetComponentsInChildren<Engine::Text>(true)) {
            if (label->text.empty() || label->resizeTextForBestFit || label->text.find('\n') != std::string::npos ||
                label->horizontalOverflow != Engine::HorizontalWrapMode::Wrap)
                continue;
            Engine::Font* font = label->ResolvedFont();
            ASSERT_NE(font, nullptr);
            Engine::Rect box = label->rectTransform()->rect();
            float size = static_cast<float>(label->fontSize);
            float twoLines = font->lineHeight() * size * label->lineSpacing + (font->ascent() - font->descent()) * size;
            if (box.width <= 0 || box.height >= twoLines) continue; // room for more lines: wrapping is meant
            ++checked;
            EXPECT_LE(label->preferredWidth(), box.width + 0.5f)
                << prefab << ": " << PathOf(label->transform(), copy->transform) << " \"" << label->text << "\" at "
                << label->fontSize << " is " << label->preferredWidth() << " wide in a box " << box.width << "×"
                << box.height << " one line tall";
        }
        Engine::Object::DestroyImmediate(copy);
    }
    EXPECT_GT(checked, 20) << "the prefabs' one-line labels were found";
}

} // namespace
