// A small line at the top of the screen when the data folder refuses the saves (a full disk, a
// read-only folder): shown once per run for `showSeconds` of real time (the notice of the next
// scene's UI carries on showing until then), since the store keeps the changes in memory and
// retries on its own. The text is authored in the prefab.
#pragma once

#include "platform/core/Event.h"
#include "ui/Dialog.h"

namespace Engine {
class PlayerPrefs;
}

namespace Framework {

class StorageNoticeDialog : public Dialog {
public:
    float showSeconds = 6.0f;

    void Process(float delta) override;
    void Fields(Engine::FieldVisitor& f) override;
    // Whether this run has told the player already (every UI root has its own notice).
    static bool Told() { return told; }
    static void ResetTold() {
        told = false;
        showUntil = 0.0;
    }

protected:
    void OnInit() override;
    void OnDestruct() override;

private:
    void Tell();

    Engine::PlayerPrefs* prefs = nullptr;
    Engine::EventHandle problemHandle{};
    static inline bool told = false;
    static inline double showUntil = 0.0; // real time since start-up
};

} // namespace Framework
