// A HUD counter of one resource: its icon and live amount, with the resource's count sound at
// every change. Created once per key by the HUD (from its pool) and kept for the scene.
#pragma once

#include "ui/ResourceInfoWidget.h"

#include <string>

namespace Engine {
class RectTransform;
}
namespace OrrinAudio {
class SoundEffect;
}

namespace Framework {

class Resource;

class CollectedResourceInfoWidget : public ResourceInfoWidget {
public:
    const std::string& Key() const { return key; }
    Engine::RectTransform* RectTransform() const { return rectTrasnform.Get(); }

    // Shows the live counter of `key` and follows its changes.
    void Init(const std::string& key);
    void UpdateAmount(int amount, int added = 0);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Unsubscribe();

    Engine::Ref<Engine::RectTransform> rectTrasnform;
    std::string key;
    Engine::Ref<OrrinAudio::SoundEffect> countSound;
    Resource* subscribed = nullptr; // a live counter of the application (lives for the process)
    Engine::EventHandle amountHandle = 0;
};

} // namespace Framework
