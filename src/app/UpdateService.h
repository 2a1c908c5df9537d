// The per-frame update registry of a scene: the container ticks it, it ticks its updatables in
// registration order while it is active. The cinematic player switches it off while a
// cinematic plays.
#pragma once

#include "app/IUpdatable.h"
#include "platform/core/Object.h"
#include "platform/inject/ITickable.h"

#include <memory>
#include <vector>

namespace Framework::Infrastructure::Services {

class IUpdateService {
public:
    virtual ~IUpdateService() = default;
    virtual void Add(IUpdatable* updatable) = 0;
    virtual void Remove(IUpdatable* updatable) = 0;
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool active) = 0;
};

class UpdateService final : public IUpdateService, public Engine::ITickable {
public:
    // Appends without a duplicate check: an updatable added twice is ticked twice.
    void Add(IUpdatable* updatable) override;
    // Removes the first registration; nothing when there is none.
    void Remove(IUpdatable* updatable) override;
    bool IsActive() const override { return active; }
    void SetIsActive(bool value) override { active = value; }

    // Walks the registry as it stands during the pass: an updatable added by a Tick is ticked in
    // the same pass, one removed before its turn is not. Updatables whose object died are skipped.
    void Tick() override;

    int Count() const { return static_cast<int>(updatables.size()); }

private:
    struct Entry {
        IUpdatable* updatable;
        std::shared_ptr<Engine::LifeBlock> life; // set for engine objects (components)
        bool Alive() const { return !life || life->object; }
    };
    std::vector<Entry> updatables;
    bool active = true;
};

} // namespace Framework::Infrastructure::Services
