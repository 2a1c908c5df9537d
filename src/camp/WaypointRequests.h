// Where buildings ask for their waypoints (the screen-edge arrows of finished actions). The
// waypoint manager installs itself here when it exists; until then requests go nowhere.
#pragma once

#include <string>

namespace Engine {
class Transform;
}

namespace Framework {

enum class WaypointType { Simple = 0, Objective = 1 };

class IWaypointRequests {
public:
    virtual ~IWaypointRequests() = default;
    // Ignored when a waypoint with the tag, or tracking the transform, exists already.
    virtual void AddWaypoint(const std::string& tag, Engine::Transform* trackedTransform, WaypointType type) = 0;
    // The first waypoint with the tag; an unknown tag does nothing.
    virtual void RemoveWaypoint(const std::string& tag) = 0;
};

class WaypointRequests {
public:
    // The installed receiver, or one that does nothing.
    static IWaypointRequests& Current();
    // Null restores the one that does nothing. The receiver must outlive its installation.
    static void Install(IWaypointRequests* receiver);
};

} // namespace Framework
