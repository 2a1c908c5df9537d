// Shared fixtures of the renderer tests: a world on a fake clock and helpers that build the few
// objects a case needs.
#pragma once

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"

#include <gtest/gtest.h>

#include <memory>

namespace RenderTest {

struct RenderWorld : ::testing::Test {
    Engine::FakeClock clock;
    std::unique_ptr<Engine::World> world;
    RenderWorld() {
        Engine::Log::SetConsoleEnabled(false);
        world = std::make_unique<Engine::World>(Engine::WorldOptions{&clock, &clock});
    }
    void Frames(int n, double dt = 0.02) { world->StepFrames(n, dt, clock); }
    Engine::RenderModule& Render() { return world->Module<Engine::RenderModule>(); }

    // A camera at `position` looking at `target`.
    Engine::Camera* AddCamera(const Engine::Vector3& position, const Engine::Vector3& target,
                              const char* tag = "MainCamera") {
        Engine::GameObject* go = world->CreateGameObject("Camera");
        go->tag = tag;
        go->transform->SetPosition(position);
        go->transform->LookAt(target);
        return go->AddComponent<Engine::Camera>();
    }
    template <class T>
    T* AddObject(const char* name, const Engine::Vector3& position = {0, 0, 0}) {
        Engine::GameObject* go = world->CreateGameObject(name);
        go->transform->SetPosition(position);
        return go->AddComponent<T>();
    }
};

} // namespace RenderTest
