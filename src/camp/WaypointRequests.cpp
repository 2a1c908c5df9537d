/*
 * Hands waypoint calls to the installed receiver, or to a do-nothing object when there is none, so
 * callers can use Current() without a null check.
 */
#include "camp/WaypointRequests.h"

namespace Framework {
namespace {
class NoWaypoints final : public IWaypointRequests {
public:
    void AddWaypoint(const std::string&, Engine::Transform*, WaypointType) override {}
    void RemoveWaypoint(const std::string&) override {}
};
NoWaypoints none;
IWaypointRequests* installed = nullptr;
} // namespace

IWaypointRequests& WaypointRequests::Current() { return installed ? *installed : none; }
void WaypointRequests::Install(IWaypointRequests* receiver) { installed = receiver; }

} // namespace Framework
