// The floating infos over world objects (health bars, damage numbers, too-low-level notices,
// resource pile infos), all taken from the scene's FloatingInfoPool and set up here. The info
// kinds belong to the features that show them; this dialog only hands them out:
//     worldDialog->Show<FloatingHealthbar>(destructable, true);
#pragma once

#include "app/ScenePools.h"
#include "ui/Dialog.h"

#include <utility>

namespace Framework {

class WorldDialog : public Dialog {
public:
    void Construct(FloatingInfoPool* floatingInfoPool);
    FloatingInfoPool* Pool() const { return floatingInfoPool.Get(); }

    // Takes a free info of kind T from the pool and sets it up with `args` (T::Setup); null when
    // the pool has none (logged). The kinds belong to the features that show them.
    template <class T, class... Args> T* Show(Args&&... args) {
        T* info = Take<T>();
        if (info) info->Setup(std::forward<Args>(args)...);
        return info;
    }

private:
    // A free info of kind T; null (logged by the pool, or here without a pool).
    template <class T> T* Take() {
        if (!floatingInfoPool) {
            ReportNoPool();
            return nullptr;
        }
        return floatingInfoPool->template Take<T>();
    }
    void ReportNoPool() const;

    Engine::Ref<FloatingInfoPool> floatingInfoPool;
};

} // namespace Framework
