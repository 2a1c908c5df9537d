// Clipping of a subtree to a rectangle (scroll views). Both clip the children to the
// object's rectangle on screen (the renderer's scissor; quads wholly outside are dropped)
// and keep pointers outside it from reaching the children. Mask also draws its own graphic
// when showMaskGraphic is set; RectMask2D needs no graphic.
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class RectMask2D : public Component {
public:
    void Fields(FieldVisitor& f) override { Component::Fields(f); }
};

class Mask : public Component {
public:
    bool showMaskGraphic = true;
    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
