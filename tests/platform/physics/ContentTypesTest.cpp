// Every physics type can be named by content and shows the fields content sets.
#include "PhysicsTestSupport.h"

#include "platform/physics/PhysicsSettings.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Creates each listed physics type from its registered name, lets the object report its fields
// into a FieldNames collector and looks up the expected names there. Registration comes first, as
// the registry is asked for every type by name.
TEST(PhysicsContentTypes, RegisteredWithTheirFields) {
    RegisterPhysicsTypes();
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"Engine.SphereCollider", {"isTrigger", "friction", "bounciness", "center", "radius"}},
        {"Engine.BoxCollider", {"isTrigger", "center", "size"}},
        {"Engine.CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"Engine.CharacterController", {"center", "radius", "height", "skinWidth", "stepOffset", "slopeLimit"}},
        {"Engine.Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}},
        {"Engine.PhysicsSettings", {"gravity", "layers", "ignoredPairs", "bounceThreshold", "broadphaseCellSize"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Object> o = TypeRegistry::Instance().Create(c.type);
        // Stops the test here on an unknown name, because the object is used right below.
        ASSERT_TRUE(o) << c.type;
        FieldNames names;
        o->Fields(names);
        for (const std::string& f : c.fields)
            EXPECT_TRUE(names.Has(f)) << c.type << "." << f;
    }
    // Only looked up, with no object created and no fields checked.
    EXPECT_NE(TypeRegistry::Instance().Find("Engine.Collider"), nullptr) << "references to any collider";
}

} // namespace
