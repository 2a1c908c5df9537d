/*
 * Names the JSON members of an analytics event in the order they are written.
 */
#include "publisher/PallixSendEventJson.h"

#include "platform/core/Fields.h"

namespace PallixSpace {

void PallixSendEventJson::Fields(Engine::FieldVisitor& f) {
    f("level", level);
    f("stage", stage);
    // A string even when it holds JSON: {"a":1} is carried as "{\"a\":1}", so a reader has to
    // parse it a second time.
    f("context", context);
    f("app_ver", app_ver);
    f("device", device);
    f("device_id", device_id);
    f("device_idfa", device_idfa);
    f("device_os", device_os);
    f("source", source);
    f("campaign", campaign);
    f("creative", creative);
    f("tracker", tracker);
    f("external_device_id", external_device_id);
    f("source_app_id", source_app_id);
    f("placement", placement);
    f("ad_network", ad_network);
    f("network_placement_id", network_placement_id);
    f("revenue", revenue);
    f("batch_mode", batch_mode);
}

} // namespace PallixSpace
