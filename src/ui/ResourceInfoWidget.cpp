/*
 * Shows a resource as an icon and a coloured decimal amount. Setup overwrites text, colour and
 * sprite together, so a widget taken for another resource needs no reset of these; a missing text
 * or image is skipped.
 */
#include "ui/ResourceInfoWidget.h"

#include "platform/core/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace Framework {

void ResourceInfoWidget::Fields(Engine::FieldVisitor& f) {
    Button::Fields(f);
    f.Required("amountText", amountText);
    f.Required("resourceImage", resourceImage);
}

void ResourceInfoWidget::Setup(Engine::Sprite* sprite, int amount, Engine::Color amountColor) {
    if (Engine::Text* text = amountText.Get()) {
        text->color = amountColor;
        text->SetText(std::to_string(amount));
    }
    if (Engine::Image* image = resourceImage.Get()) image->SetSprite(sprite);
}

} // namespace Framework
