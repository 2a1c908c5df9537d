/*
 * Gives the engine a renderer for running without a window: frames, views and overlays are
 * accepted and dropped, and a screenshot request is logged as an error and reported as failed.
 */
#include "platform/core/Log.h"
#include "platform/render/RenderBackend.h"

namespace Engine {

namespace {
class NullRenderBackend final : public IRenderBackend {
public:
    const char* name() const override { return "null"; }
    bool drawsFrames() const override { return false; }
    void BeginFrame(const FrameSettings&) override {}
    void DrawView(const RenderView&, const UiPass*) override {}
    void DrawOverlay(const UiPass&) override {}
    // The stats come back exactly as they were passed in.
    void EndFrame(RenderStats&) override {}
    bool Screenshot(const std::string& path) override {
        Log::Error("Screenshot " + path + ": not available without a window (headless renderer)");
        return false;
    }
};
} // namespace

std::unique_ptr<IRenderBackend> CreateNullRenderBackend() { return std::make_unique<NullRenderBackend>(); }

} // namespace Engine
