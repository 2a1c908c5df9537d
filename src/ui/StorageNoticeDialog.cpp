/*
 * Opens the notice when the store reports a problem, or when OnInit finds it already failing, and
 * closes it from Process once real time reaches a deadline. That deadline and the told flag are
 * static, so they outlive each scene's dialog.
 */
#include "ui/StorageNoticeDialog.h"

#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Framework {

void StorageNoticeDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f("showSeconds", showSeconds);
}

void StorageNoticeDialog::OnInit() {
    Close();
    Engine::World* w = world();
    if (!w) return;
    prefs = &w->Module<Engine::PlayerPrefs>();
    problemHandle = prefs->storageProblem.Add([this](const std::string&) { Tell(); });
    // A problem met before this scene's UI existed, or told by the previous scene's notice.
    if (told && w->time.realtimeSinceStartup < showUntil)
        Open();
    else if (prefs->failing())
        Tell();
}

void StorageNoticeDialog::OnDestruct() {
    // The handler captures this, so it has to go before the dialog does; prefs stays null when
    // OnInit found no world.
    if (prefs) prefs->storageProblem.Remove(problemHandle);
    prefs = nullptr;
}

void StorageNoticeDialog::Tell() {
    if (told) return;
    told = true;
    showUntil = world()->time.realtimeSinceStartup + showSeconds;
    Open();
}

void StorageNoticeDialog::Process(float) {
    if (IsActive() && world()->time.realtimeSinceStartup >= showUntil) Close();
}

} // namespace Framework
