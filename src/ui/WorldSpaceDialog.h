// The widgets over world objects in world space (a building's action progress, a converter's
// widget), taken from the pool set in the scene. As in WorldDialog, the widget kinds belong to
// the features that show them:
//     worldSpaceDialog->Show<ActionProgressFloatingInfo>(building);
#pragma once

#include "app/GameObjectPool.h"
#include "ui/Dialog.h"

#include <utility>

namespace Framework {

class WorldSpaceDialog : public Dialog {
public:
    GameObjectPool* Pool() const { return floatingInfoPool.Get(); }

    // Takes a free widget of kind T from the pool and sets it up with `args` (T::Setup); null
    // when the pool has none (logged). The kinds belong to the features that show them.
    template <class T, class... Args> T* Show(Args&&... args) {
        T* info = Take<T>();
        if (info) info->Setup(std::forward<Args>(args)...);
        return info;
    }

    void Fields(Engine::FieldVisitor& f) override;

private:
    template <class T> T* Take() {
        if (!floatingInfoPool) {
            ReportNoPool();
            return nullptr;
        }
        return floatingInfoPool->template Take<T>();
    }
    void ReportNoPool() const;

    Engine::Ref<GameObjectPool> floatingInfoPool;
};

} // namespace Framework
