// RenderModule: the renderer of a world. It keeps the enabled cameras, renderers, particle
// systems, lights and render settings (each joins in its OnEnable), applies the quality level,
// and in FramePhase::Render builds one RenderView per camera (in depth order) and hands the
// views and the frame's UI to its backend. The UI queue is emptied when the next frame starts.
//
// Without SetBackend the null backend is used: nothing is drawn and views are not built.
#pragma once

#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderView.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Camera;
class Light;
class Material;
class ParticleSystem;
class Renderer;
class RenderSettings;

class RenderModule : public WorldModule {
public:
    explicit RenderModule(World& world);
    ~RenderModule() override;

    // Null restores the null backend.
    void SetBackend(std::unique_ptr<IRenderBackend> backend);
    IRenderBackend& backend() { return *activeBackend; }

    // The last frame's pixels to a PNG: call after World::Frame and before the window swaps.
    bool Screenshot(const std::string& path);

    // Quality levels; the world's qualityLevel picks the entry. Without an asset the built-in
    // list applies (QualitySettings::DefaultLevels).
    void SetQualitySettings(const QualitySettings* settings);
    const QualityLevel& quality() const { return currentQuality; }
    float particleScale() const { return currentQuality.particleScale; }
    bool shadowsEnabled() const { return currentQuality.shadows; }

    // Membership, kept by the components themselves.
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(RenderSettings* s);
    void Remove(RenderSettings* s);
    const std::vector<Renderer*>& renderers() const { return rendererList; }
    const std::vector<Camera*>& cameras() const { return cameraList; }

    // The enabled camera tagged "MainCamera", else the first enabled camera; null without one.
    Camera* mainCamera() const;
    // The environment in use: the first RenderSettings, else the defaults.
    const RenderEnvironment& environment() const;

    // Fills `view` with what `camera` sees: culled, instanced and sorted.
    void BuildView(const Camera& camera, RenderView& view);
    // Draws one frame through the backend (the Render phase calls it).
    void RenderFrame();
    const RenderStats& stats() const { return lastStats; }

    void OnPhase(FramePhase phase) override;

private:
    void ApplyQuality();
    void AddShadow(const Bounds& caster, const RenderEnvironment& env, RenderView& view) const;
    void CollectTransparent(const Camera& camera, RenderView& view);

    World& world;
    std::unique_ptr<IRenderBackend> activeBackend;
    QualitySettings builtInQuality;
    Ref<QualitySettings> qualityAsset;
    QualityLevel currentQuality;
    int appliedLevel = -1;
    EventHandle qualityHandle = 0;

    std::vector<Renderer*> rendererList;
    std::vector<ParticleSystem*> particleList;
    std::vector<Camera*> cameraList;
    std::vector<Light*> lightList;
    std::vector<RenderSettings*> settingsList;
    RenderEnvironment defaultEnvironment;
    std::unique_ptr<Material> defaultMaterial;

    // Reused per frame.
    struct OpaqueItem {
        int shaderId;
        const Material* material;
        const Mesh* mesh;
        const Texture2D* texture;
        const Renderer* renderer;
        float lodFade; // "_LodFade" of a renderer whose material has a level of detail
    };
    struct TransparentItem {
        int sortingOrder;
        float distance;
        const void* source;
        bool particles;
        std::uint32_t index; // tie-break: equal items keep their list order
    };
    std::vector<OpaqueItem> opaqueItems;
    std::vector<TransparentItem> transparentItems;
    std::vector<Camera*> sortedCameras;
    std::vector<std::unique_ptr<RenderView>> views;
    UiPass uiPass;
    RenderStats lastStats;
};

} // namespace Engine
