/*
 * Shows a card with two buttons and hands the chosen answer to a callback. The objects are built
 * on the first Show and afterwards only switched on and off. A click travels from RatePromptButton
 * to Answer, which hides the card and then calls back. One callback is held at a time.
 */
#include "platform/sdk/RatePrompt.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/sdk/OverlayUi.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Engine {
namespace {

class RatePromptButton final : public Component, public IPointerClickHandler {
public:
    RatePrompt* prompt = nullptr; // owned by a world module that outlives the world's objects
    std::string answer;
    void OnPointerClick(PointerEventData&) override {
        if (prompt) prompt->Answer(answer);
    }
};

} // namespace

RatePrompt::RatePrompt(World& w) : world(w) {}
RatePrompt::~RatePrompt() = default;

bool RatePrompt::Showing() const { return root && root->activeSelf(); }

void RatePrompt::Show(std::function<void(const std::string&)> onAnswer) {
    // A second Show while the card is open replaces the callback, so the first caller gets no
    // answer.
    answered = std::move(onAnswer);
    if (!root) Build();
    if (root) root->SetActive(true);
}

void RatePrompt::Answer(const std::string& answer) {
    // Ignores answers while the card is hidden, so one Show reports at most once.
    if (!Showing()) return;
    root->SetActive(false);
    // Moved out before it runs, so the callback may call Show again and its new callback is not
    // lost. An empty one is skipped.
    if (auto done = std::move(answered)) done(answer);
}

void RatePrompt::Build() {
    using namespace OverlayUi;
    // The images below hold raw pointers to both sprites, which is why they are members and not
    // locals.
    panel = MakeSprite(ProceduralSprite::Shape::RoundedRect, 28);
    pill = MakeSprite(ProceduralSprite::Shape::RoundedRect, 44);
    GameObject* go = CreateCanvas(world, "[RatePrompt]", SORTING_ORDER);
    root = go;
    GameObject* card = CreateUiChild(go->transform, "Card");
    // 440 of the 540 layout units leaves at least 50 on each side; the card sits 40 above the
    // centre.
    Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {440, 250});
    auto* cardImage = card->AddComponent<Image>();
    cardImage->sprite = panel.get();
    cardImage->type = Image::Type::Sliced;
    cardImage->color = {0.96f, 0.91f, 0.78f, 1};
    GameObject* title = CreateUiChild(card->transform, "Title");
    Place(title, {0, 1}, {1, 1}, {0, -22}, {-40, 56}, {0.5f, 1});
    AddText(title, 30, TextAnchor::MiddleCenter, {0.17f, 0.11f, 0.06f, 1})->text = "Enjoying Scrapwood?";
    GameObject* body = CreateUiChild(card->transform, "Body");
    Place(body, {0, 0.5f}, {1, 0.5f}, {0, 14}, {-40, 50});
    AddText(body, 24, TextAnchor::MiddleCenter, {0.35f, 0.25f, 0.15f, 1})->text = "Rate us with five stars!";
    auto button = [&](const char* name, const char* label, float x, Color color, const char* answer) {
        GameObject* b = CreateUiChild(card->transform, name);
        // Buttons 160 wide centred at -90 and 90 cover -170 to -10 and 10 to 170, a gap of 20.
        Place(b, {0.5f, 0}, {0.5f, 0}, {x, 26}, {160, 64}, {0.5f, 0});
        auto* image = b->AddComponent<Image>();
        image->sprite = pill.get();
        image->type = Image::Type::Sliced;
        image->color = color;
        auto* click = b->AddComponent<RatePromptButton>();
        click->prompt = this;
        click->answer = answer;
        GameObject* text = CreateUiChild(b->transform, "Label");
        Place(text, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        Text* t = AddText(text, 28, TextAnchor::MiddleCenter, {1, 1, 1, 1});
        t->text = label;
        t->outline = true;
    };
    button("Rate", "RATE", -90, {0.94f, 0.54f, 0.14f, 1}, "rate");
    button("Later", "LATER", 90, {0.49f, 0.45f, 0.4f, 1}, "later");
    // Starts hidden; Show alone decides when the card appears.
    go->SetActive(false);
}

} // namespace Engine
