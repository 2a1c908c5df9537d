/*
 * Lists the fields of the physics settings asset and of its layer entries for a FieldVisitor.
 * PhysicsSettings visits its Asset base fields first; each string passed here is the key paired
 * with that member.
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/core/Fields.h"

namespace Engine {

void LayerName::Fields(FieldVisitor& f) {
    f("index", index);
    f("name", name);
}

void LayerPair::Fields(FieldVisitor& f) {
    f("a", a);
    f("b", b);
}

void PhysicsSettings::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("gravity", gravity);
    f("layers", layers);
    f("ignoredPairs", ignoredPairs);
    f("bounceThreshold", bounceThreshold);
    f("sleepThreshold", sleepThreshold);
    f("sleepDelay", sleepDelay);
    f("contactOffset", contactOffset);
    f("broadphaseCellSize", broadphaseCellSize);
}

} // namespace Engine
