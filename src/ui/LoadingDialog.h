// The loading screen: while its object is active its bar follows the scene change's
// normalised progress (1 when the next scene is ready to activate).
#pragma once

#include "ui/Dialog.h"

namespace Framework {

namespace Infrastructure::Services {
class ISceneChangeService;
}
class ProgressBar;

class LoadingDialog : public Dialog {
public:
    void Construct(Infrastructure::Services::ISceneChangeService* sceneChangeService);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void Update() override;

private:
    Engine::Ref<ProgressBar> progressBar;
    Infrastructure::Services::ISceneChangeService* sceneChangeService = nullptr; // the scene container's
};

} // namespace Framework
