// PallixPlatformManager: the handles of the Android application's Java side — the publisher's
// class "com.Pallix.PallixJava" and the push-messaging wrapper — which on desktop are the
// stand-in modules of the publisher layer's world (null before Pallix::Init).
#pragma once

namespace Engine {
class PallixJava;
class PallixJavaPush;
} // namespace Engine

namespace PallixSpace {

class PallixPlatformManager {
public:
    static Engine::PallixJavaPush* PallixJavaPush();
    static Engine::PallixJava* PallixJava();
};

} // namespace PallixSpace
