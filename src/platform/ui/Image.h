// Image: a sprite (or a plain colour) in its rectangle. Simple stretches the sprite, Sliced
// keeps the sprite's borders at their size (nine-slice), Filled shows a fillAmount part of it
// (horizontal, vertical or radial bars and timers).
#pragma once

#include "platform/core/Fields.h"

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ILayoutElement.h"

namespace Engine {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { ORIGIN_LEFT = 0, ORIGIN_RIGHT = 1 };
    enum OriginVertical { ORIGIN_BOTTOM = 0, ORIGIN_TOP = 1 };
    enum Origin360 { ORIGIN360_BOTTOM = 0, ORIGIN360_RIGHT = 1, ORIGIN360_TOP = 2, ORIGIN360_LEFT = 3 };

    Ref<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false; // Simple/Filled: fit the sprite's shape inside the rectangle
    bool fillCenter = true;      // Sliced: draw the middle part
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;              // 0..1
    bool fillClockwise = true;            // radial fills
    float pixelsPerUnitMultiplier = 1.0f; // Sliced: scales the borders down as it grows

    Sprite* GetSprite() const { return sprite.Get(); }
    void SetSprite(Sprite* s) { sprite = s; }
    void SetFillAmount(float v);
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    const Texture2D* mainTexture() const override;

    float preferredWidth() const override;
    float preferredHeight() const override;

    void Fields(FieldVisitor& f) override;

protected:
    void PopulateMesh(std::vector<UiQuad>& quads, const Rect& rect, float pixelScale) override;
    bool MeshOutdated() const override;

private:
    struct Snapshot {
        const Sprite* sprite = nullptr;
        Rect spriteRect{};
        Vector4 border{0};
        Type type = Type::Simple;
        bool preserveAspect = false, fillCenter = true, clockwise = true;
        FillMethod method = FillMethod::Radial360;
        int origin = 0;
        float amount = 1, ppuMultiplier = 1;
        bool operator==(const Snapshot&) const;
    };
    Snapshot Take() const;
    Rect AspectRect(const Rect& r) const;
    void Sliced(std::vector<UiQuad>& quads, const Rect& r) const;
    void Filled(std::vector<UiQuad>& quads, const Rect& r, const Vector4& uv) const;
    Snapshot built;
};

inline EnumNames EnumNamesOf(Image::Type) {
    static const char* n[] = {"Simple", "Sliced", "Filled"};
    return {n, 3};
}
inline EnumNames EnumNamesOf(Image::FillMethod) {
    static const char* n[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
    return {n, 5};
}

} // namespace Engine
