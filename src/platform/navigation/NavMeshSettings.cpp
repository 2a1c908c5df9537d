/*
 * Passes the navmesh settings to a field visitor, each under the name that content files use,
 * after the fields of the Asset base. Renaming a string here therefore changes which key in
 * existing content reaches that setting.
 */
#include "platform/navigation/NavMeshSettings.h"

#include "platform/core/Fields.h"

namespace Engine {

void NavMeshSettings::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("agentRadius", agentRadius);
    f("agentHeight", agentHeight);
    f("agentMaxClimb", agentMaxClimb);
    f("agentMaxSlope", agentMaxSlope);
    f("cellSize", cellSize);
    f("cellHeight", cellHeight);
    f("minRegionSize", minRegionSize);
    f("walkableLayers", walkableLayers);
    f("obstacleLayers", obstacleLayers);
    f("maxAgents", maxAgents);
    f("retargetDistance", retargetDistance);
    f("retargetShare", retargetShare);
    f("replansPerStep", replansPerStep);
    f("nearAgentDistance", nearAgentDistance);
    f("farAgentDistance", farAgentDistance);
}

} // namespace Engine
