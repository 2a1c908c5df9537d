// The widgets over buildings (action progress, converter infos), taken from the pool set in
// the scene. The widget kinds belong to the camp code; as in WorldDialog the operations are
// templates over the kind with the right default.
#pragma once

#include "app/GameObjectPool.h"
#include "ui/Dialog.h"

namespace Framework {

class ActionProgressFloatingInfo;
class BuildingBehaviour;
class ResourceConverterBehaviour;
class ResourceConverterWidget;

class WorldSpaceDialog : public Dialog {
public:
    GameObjectPool* Pool() const { return floatingInfoPool.Get(); }

    template <class T = ActionProgressFloatingInfo> void ShowActionProgressInfo(BuildingBehaviour* target) {
        if (T* info = Take<T>()) info->Setup(target);
    }
    template <class T = ResourceConverterWidget> T* ShowConverterInfo(ResourceConverterBehaviour* target) {
        T* info = Take<T>();
        if (info) info->Setup(target);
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
