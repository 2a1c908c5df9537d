// The dialog manager of a scene (on the scene's user-interface root): registers every dialog
// below it by its exact type, initialises them once, opens and closes them on request and runs
// their Process while they are active. One per scene: a second one in a scene removes itself.
//
// Dialogs are found by exact type (GetDialog<T>) or by their full registered type name
// ("Framework.PauseDialog"), which lets code open a dialog whose type it does not include.
#pragma once

#include "app/IDialogManager.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "ui/Dialog.h"

#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Engine {
class Camera;
}

namespace Framework {

class UIManager : public Engine::Component, public IDialogManager {
public:
    // The manager of the current scene; null when there is none (or it was destroyed).
    static UIManager* Instance();

    // Finds the UI camera, registers the dialogs (inactive ones too) in hierarchy order and
    // initialises each once.
    void Init() override;
    // Process(delta) of every registered dialog whose object is active; nothing before Init.
    void Process(float delta) override;

    bool IsInitialized() const { return initialized; }
    Engine::Camera* UICamera() const;

    template <class T> T* GetDialog() { return dynamic_cast<T*>(GetDialog(typeid(T))); }
    template <class T> void OpenDialog(Engine::Action callBack = nullptr) {
        OpenDialog(typeid(T), Engine::TypeNameOf<T>(), std::move(callBack));
    }
    template <class T> void CloseDialog(Engine::Action callBack = nullptr) {
        CloseDialog(typeid(T), Engine::TypeNameOf<T>(), std::move(callBack));
    }

    // By full type name; logs "Dialog {0} not found" and returns null when there is none.
    Dialog* GetDialog(std::string_view typeName);
    // The same lookup without the log line, for callers that ask every frame whether a dialog
    // that may not exist is up.
    Dialog* FindDialog(std::string_view typeName) const;
    void OpenDialog(std::string_view typeName, Engine::Action callBack = nullptr);
    void CloseDialog(std::string_view typeName, Engine::Action callBack = nullptr);

    // The first registered dialog that implements interface I (in registration order); null
    // when none does. For callers that must not know the dialog's own type.
    template <class I> I* FindDialogAs() const {
        for (const Entry& e : dialogs)
            if (I* found = dynamic_cast<I*>(e.dialog.Get())) return found;
        return nullptr;
    }

    // Registered dialogs in registration order.
    std::vector<Dialog*> Dialogs() const;

    // Whether the first finger (with a finger down) or else the mouse is over a UI element.
    bool IsPointerOverUi() const;

protected:
    void Awake() override;

private:
    // The type's name is only made when no dialog is registered for the type itself.
    Dialog* GetDialog(const std::type_info& type);
    Dialog* GetDialogOf(const std::type_info& type, const std::string& typeName);
    Dialog* OfType(const std::type_info& type) const;
    void OpenDialog(const std::type_info& type, const std::string& typeName, Engine::Action callBack);
    void CloseDialog(const std::type_info& type, const std::string& typeName, Engine::Action callBack);
    static void ReportMissing(std::string_view typeName);

    struct Entry {
        std::type_index type;
        std::string typeName;
        Engine::Ref<Dialog> dialog;
    };
    std::vector<Entry> dialogs; // registration order, one per exact type
    Engine::Ref<Engine::Camera> uiCamera;
    bool initialized = false;
};

} // namespace Framework
