// ProceduralSprite: a UI sprite painted at load from a shape description, so the repository
// needs no image files: rounded panels (nine-sliced by their corner radius), circles, rings
// and the game's icons (log, metal plate, planks, gear, tire, pause, arrow, padlock, axe, truck, and
// the destructible objects: pine, big tree, bush, crate, barricade, fence, log stack, tyre pile,
// wrecked car, container), drawn from anti-aliased distance-field primitives into the sprite's own
// texture. Panels, circles, rings, pause and arrow are white (the Image colour tints them); the
// resource and object icons carry their own colours; the axe's head and the truck's body take
// fillColor, and so do the wrecked car's and the container's bodies (left white, they keep their
// world rust).
#pragma once

#include "platform/core/Fields.h"

#include "platform/render/Sprite.h"

#include <memory>
#include <string>

namespace Engine {

class ProceduralSprite : public Sprite {
public:
    enum class Shape {
        RoundedRect,
        Circle,
        Ring,
        Log,
        Plate,
        Planks,
        Gear,
        Tire,
        Pause,
        Arrow,
        Padlock,
        Axe,
        Truck,
        PineTree,
        BigTree,
        Bush,
        Crate,
        Barricade,
        Fence,
        LogStack,
        TirePile,
        WreckedCar,
        Container,
    };

    Shape shape = Shape::RoundedRect;
    int width = 64; // texture pixels
    int height = 64;
    float radius = 16;     // RoundedRect corner radius, pixels
    float borderWidth = 0; // outline width in pixels (RoundedRect, Circle, Ring)
    float thickness = 10;  // Ring line width, pixels
    Color fillColor{1, 1, 1, 1};
    Color outlineColor{0.12f, 0.1f, 0.08f, 1};

    ProceduralSprite();
    ~ProceduralSprite() override;

    // Paints the texture from the fields (loading does it; call again after changing them).
    // With a cache folder set, a sprite painted once is read back from there on later starts.
    void Generate();
    // Folder for painted sprites ("" turns the cache off). Files are keyed by the fields and by
    // this build of the painter, so a changed painter never reads an older picture.
    static void SetCacheFolder(std::string folder);
    Texture2D* generatedTexture() const { return owned.get(); }

    void Fields(FieldVisitor& f) override;

private:
    void Paint(int w, int h);
    void Finish(int w, int h);
    float RoundedRectSlice(int w, int h) const;
    std::unique_ptr<Texture2D> owned;
};

inline EnumNames EnumNamesOf(ProceduralSprite::Shape) {
    static const char* n[] = {"RoundedRect", "Circle",   "Ring",     "Log",        "Plate",    "Planks",
                              "Gear",        "Tire",     "Pause",    "Arrow",      "Padlock",  "Axe",
                              "Truck",       "PineTree", "BigTree",  "Bush",       "Crate",    "Barricade",
                              "Fence",       "LogStack", "TirePile", "WreckedCar", "Container"};
    return {n, static_cast<int>(sizeof(n) / sizeof(n[0]))};
}

} // namespace Engine
