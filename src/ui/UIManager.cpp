/*
 * Keeps one list of dialogs that every lookup, open, close and per-frame call goes through. Awake
 * claims the static instance, Init fills the list and initialises the dialogs, and only then does
 * Process pass frames on. Lookups by type try the exact type first and the registered name second.
 * Entries hold references rather than owning their dialogs, so each use checks that the dialog
 * still exists.
 */
#include "ui/UIManager.h"

#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "ui/Dialog.h"

#include <algorithm>

namespace Framework {
namespace {
Engine::Ref<UIManager> instance;
}

UIManager* UIManager::Instance() { return instance.Get(); }

void UIManager::Awake() {
    // Only a living other manager blocks this one; a reference left by a destroyed manager is
    // simply replaced. The duplicate returns before it can become the current manager.
    if (UIManager* existing = instance.Get(); existing && existing != this && Engine::IsAlive(existing)) {
        Engine::Log::Error("UIManager already exists, deleting this component", this);
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
    MakeCurrent(this);
}

void UIManager::Init() {
    uiCamera = GetComponentInChildren<Engine::Camera>(false);
    dialogs.clear();
    for (Dialog* d : GetComponentsInChildren<Dialog>(true)) {
        // typeid of the dereferenced pointer gives the dialog's dynamic type, so a class derived
        // from another dialog gets an entry of its own. For two of the same type, the first in
        // hierarchy order is kept and the later one is never initialised or processed from here.
        std::type_index type(typeid(*d));
        bool known = std::any_of(dialogs.begin(), dialogs.end(), [&](const Entry& e) { return e.type == type; });
        if (known) {
            Engine::Log::Error("UIManager: a second " + Engine::TypeNameOf(typeid(*d)) +
                                   " is ignored; dialogs are registered one per type",
                               d);
            continue;
        }
        dialogs.push_back(Entry{type, Engine::TypeNameOf(typeid(*d)), d});
    }
    // A separate pass, so that a dialog's Init can already look up any other registered dialog,
    // even one later in the list.
    for (std::size_t i = 0; i < dialogs.size(); ++i)
        if (Dialog* d = dialogs[i].dialog.Get()) d->Init();
    initialized = true;
}

void UIManager::Process(float delta) {
    if (!initialized) return;
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        Dialog* d = dialogs[i].dialog.Get();
        // Tested at each dialog's turn, so one closed by an earlier dialog's Process in this frame
        // is skipped.
        if (d && d->gameObject()->activeInHierarchy()) d->Process(delta);
    }
}

Engine::Camera* UIManager::UICamera() const { return uiCamera.Get(); }

std::vector<Dialog*> UIManager::Dialogs() const {
    std::vector<Dialog*> out;
    for (auto& e : dialogs)
        if (Dialog* d = e.dialog.Get()) out.push_back(d);
    return out;
}

bool UIManager::IsPointerOverUi() const {
    Engine::World* w = world();
    if (!w) return false;
    Engine::EventSystem* events = w->GetModule<Engine::EventSystem>();
    if (!events) return false;
    Engine::Input* input = w->GetModule<Engine::Input>();
    // A touch is asked about by its own finger id; without one, -1 stands for the mouse pointer.
    if (input && input->fingerCount() > 0) return events->IsPointerOverGameObject(input->GetFinger(0).fingerId);
    return events->IsPointerOverGameObject(-1);
}

void UIManager::ReportMissing(std::string_view typeName) {
    Engine::Log::Error(Engine::Format("Dialog {0} not found", std::string(typeName)));
}

Dialog* UIManager::GetDialog(const std::type_info& type) {
    if (Dialog* d = OfType(type)) return d;
    // Reached only when no living dialog has this exact type; the name lookup then logs the error
    // if it fails too.
    return GetDialog(std::string_view(Engine::TypeNameOf(type)));
}

Dialog* UIManager::GetDialogOf(const std::type_info& type, const std::string& typeName) {
    if (Dialog* d = OfType(type)) return d;
    return GetDialog(std::string_view(typeName));
}

// A registered type name stands for one type, so a dialog registered under T's name is T's
// dialog; this lets a stand-in type registered under a dialog's name (tests) take its place.
Dialog* UIManager::OfType(const std::type_info& type) const {
    std::type_index key(type);
    for (auto& e : dialogs)
        if (e.type == key && e.dialog) return e.dialog.Get();
    return nullptr;
}

Dialog* UIManager::GetDialog(std::string_view typeName) {
    Dialog* d = FindDialog(typeName);
    if (!d) ReportMissing(typeName);
    return d;
}

Dialog* UIManager::FindDialog(std::string_view typeName) const {
    for (auto& e : dialogs)
        if (e.typeName == typeName && e.dialog) return e.dialog.Get();
    return nullptr;
}

void UIManager::OpenDialog(const std::type_info& type, const std::string& typeName, Engine::Action callBack) {
    // With no such dialog, the error is logged and callBack is dropped without being called, so
    // callers must not rely on it to continue. The other open and close calls behave the same way.
    if (Dialog* d = GetDialogOf(type, typeName)) d->Open(std::move(callBack), nullptr);
}

void UIManager::CloseDialog(const std::type_info& type, const std::string& typeName, Engine::Action callBack) {
    if (Dialog* d = GetDialogOf(type, typeName)) d->Close(std::move(callBack));
}

void UIManager::OpenDialog(std::string_view typeName, Engine::Action callBack) {
    if (Dialog* d = GetDialog(typeName)) d->Open(std::move(callBack), nullptr);
}

void UIManager::CloseDialog(std::string_view typeName, Engine::Action callBack) {
    if (Dialog* d = GetDialog(typeName)) d->Close(std::move(callBack));
}

} // namespace Framework
