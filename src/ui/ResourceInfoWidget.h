// A resource icon with an amount (counters, costs, rewards); a pooled button.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Math.h"
#include "ui/Button.h"

namespace Engine {
class Image;
class Sprite;
class Text;
} // namespace Engine

namespace Framework {

class ResourceInfoWidget : public Button, public IPoolable {
public:
    Engine::Image* ResourceImage() const { return resourceImage.Get(); }

    // Amount in decimal in amountColor (DecorationConfig: white, red unaffordable, green
    // affordable), icon = sprite.
    virtual void Setup(Engine::Sprite* sprite, int amount, Engine::Color amountColor);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    Engine::Ref<Engine::Text> amountText;
    Engine::Ref<Engine::Image> resourceImage;
};

} // namespace Framework
