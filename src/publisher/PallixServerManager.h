// PallixServerManager: the publisher server's clock, from GET <server>/mobile/info
// ({"ts_int": <Unix seconds>}) with the app token, 3 s time-out.
#pragma once

#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace Engine {
class FieldVisitor;
class WebRequest;
} // namespace Engine

namespace PallixSpace {

class PallixServerManager : public Engine::Component {
public:
    struct PallixServerTime {
        int ts_int = -1;
        void Fields(Engine::FieldVisitor& f);
    };

    static inline double requestTimeoutSeconds = 3.0; // tests shorten it

    // The server time, or -1 on any failure. Blocks the calling thread until the request ends
    // (at most the time-out); -1 without a request when no server is set.
    static int GetServerTime();

    // The request GetServerTime sends (null when no server is set), and the reading of its
    // answer: for callers that must not block.
    static std::shared_ptr<Engine::WebRequest> MakeRequest();
    static int ReadAnswer(const Engine::WebRequest& finished);
};

} // namespace PallixSpace
