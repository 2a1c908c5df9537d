/*
 * Keeps one journal of dialog steps for the whole process and registers the recording doubles
 * under the game's type names. Note adds to the journal through DialogJournal.
 */
#include "DialogDoubles.h"

#include "platform/core/TypeRegistry.h"

#include <string>

namespace AppTest {

std::vector<std::string>& DialogJournal() {
    static std::vector<std::string> journal;
    return journal;
}

void DialogRecorder::Note(const Engine::Object& dialog, const char* what) {
    std::string name = Engine::TypeNameOf(typeid(dialog));
    // Cuts the namespace: "Framework.PauseDialog" becomes "PauseDialog". Without a dot, rfind
    // returns npos, adding 1 wraps to 0 and the whole name stays.
    name = name.substr(name.rfind('.') + 1);
    DialogJournal().push_back(name + "." + what);
}

void RegisterDialogDoubles() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<PauseDialog>("Framework::PauseDialog");
    r.Register<GameplayDialog>("Framework::GameplayDialog");
    r.Register<ObjectiveDialog>("Framework::ObjectiveDialog");
    r.Register<TutorialDialog>("Framework::TutorialDialog");
    r.Register<ActionCompletedNotificationDialog>("Framework::ActionCompletedNotificationDialog");
    r.Register<FadeDialog>("Framework::FadeDialog");
    r.Register<LoadingDialog>("Framework::LoadingDialog");
    r.Register<RecordingBuilding>("AppTest::RecordingBuilding");
}

} // namespace AppTest
