// PallixSendEventJson: the payload of every analytics event, serialised as one JSON object
// with exactly these members in this order.
#pragma once

#include <string>

namespace Engine {
class FieldVisitor;
}

namespace PallixSpace {

struct PallixSendEventJson {
    int level = 0;
    int stage = 0;
    std::string context; // free text or a nested JSON text
    std::string app_ver;
    std::string device;
    std::string device_id;
    std::string device_idfa;
    std::string device_os;
    std::string source;
    std::string campaign;
    std::string creative;
    std::string tracker;
    std::string external_device_id;
    std::string source_app_id;
    std::string placement;            // ad events only
    std::string ad_network;           // ad events only
    std::string network_placement_id; // ad events only
    double revenue = 0.0;             // dollars
    bool batch_mode = true;           // the bridge may batch the event

    void Fields(Engine::FieldVisitor& f);
};

} // namespace PallixSpace
