// Enumerations shared by the animation module, their content names, and the registration of
// the module's types.
#pragma once

#include "platform/core/Fields.h"

namespace Engine {

// Which clock drives an animation component: scaled game time, or real time (menus that
// animate while the game is paused).
enum class AnimationUpdateMode { Normal, UnscaledTime };
inline EnumNames EnumNamesOf(AnimationUpdateMode) {
    static const char* n[] = {"Normal", "UnscaledTime"};
    return {n, 2};
}

// What a legacy clip does at its end. Default follows the clip's loop flag (Loop or Once).
enum class WrapMode { Default, Once, Loop, ClampForever };
inline EnumNames EnumNamesOf(WrapMode) {
    static const char* n[] = {"Default", "Once", "Loop", "ClampForever"};
    return {n, 4};
}

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
inline EnumNames EnumNamesOf(AnimatorParameterType) {
    static const char* n[] = {"Float", "Int", "Bool", "Trigger"};
    return {n, 4};
}

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
inline EnumNames EnumNamesOf(AnimatorConditionMode) {
    static const char* n[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
    return {n, 6};
}

// How a layer combines with the layers below it. Only override blending is supported.
enum class AnimatorLayerBlending { Override };
inline EnumNames EnumNamesOf(AnimatorLayerBlending) {
    static const char* n[] = {"Override"};
    return {n, 1};
}

// Registers the module's assets and components with the type registry.
void RegisterAnimationTypes();

} // namespace Engine
