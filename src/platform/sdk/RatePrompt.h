// The desktop stand-in of the store's rating prompt: a small card over the game ("Enjoying
// Scrapwood?") with RATE and LATER, on an overlay canvas of its own like the house ads. Each
// answer closes it and is reported through `onAnswer` ("rate" or "later").
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/ProceduralSprite.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {

class GameObject;
class World;

class RatePrompt {
public:
    static constexpr int SORTING_ORDER = 29000; // under the full-screen ads, over the game

    explicit RatePrompt(World& world);
    ~RatePrompt();

    void Show(std::function<void(const std::string& answer)> onAnswer);
    bool Showing() const;
    // The answer of a button (also what a tap on it does).
    void Answer(const std::string& answer);

private:
    void Build();

    World& world;
    Ref<GameObject> root;
    std::unique_ptr<ProceduralSprite> panel, pill;
    std::function<void(const std::string&)> answered;
};

} // namespace Engine
