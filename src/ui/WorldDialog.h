// The floating infos over world objects (health bars, damage numbers, too-low-level notices,
// resource pile infos), all taken from the scene's FloatingInfoPool and set up here.
//
// The info kinds belong to the gameplay and camp code; the operations are templates over the
// kind (defaulted to the right one) so this header needs only their names:
//     worldDialog->ShowHealthbar(this, true);   // a FloatingHealthbar, set up
#pragma once

#include "app/ScenePools.h"
#include "ui/Dialog.h"

namespace Engine {
class Transform;
}

namespace Framework {

class Destructable;
class FloatingDamageInfo;
class FloatingHealthbar;
class ResourcePile;
class ResourcePileFloatingInfos;
class TooLowLevelFloatingInfo;

class WorldDialog : public Dialog {
public:
    void Construct(FloatingInfoPool* floatingInfoPool);
    FloatingInfoPool* Pool() const { return floatingInfoPool.Get(); }

    template <class T = FloatingHealthbar> T* ShowHealthbar(Destructable* destructable, bool followTarget) {
        T* info = Take<T>();
        if (info) info->Setup(destructable, followTarget);
        return info;
    }
    template <class T = TooLowLevelFloatingInfo> T* ShowTooLowLevelInfo(int requiredLevel, Destructable* destructable) {
        T* info = Take<T>();
        if (info) info->Setup(requiredLevel, destructable);
        return info;
    }
    template <class T = FloatingDamageInfo> void ShowDamageText(int amount, Engine::Transform* transform) {
        if (T* info = Take<T>()) info->Setup(amount, transform);
    }
    template <class T = ResourcePileFloatingInfos> T* ShowResourcePileInfo(ResourcePile* resourcePile) {
        T* info = Take<T>();
        if (info) info->Setup(resourcePile);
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
