/*
 * Keeps the lists of enabled render components and draws each frame from them through a
 * replaceable backend. Components add and remove themselves, and renderSlot on each records
 * whether, and for renderers and particle systems where, it is listed. In the render phase
 * RenderFrame refreshes the quality level, sorts the UI commands and cameras, then hands the
 * backend one view per camera followed by the overlay. Views, camera order and UI order live in
 * members that are reused from frame to frame.
 */
#include "platform/render/RenderModule.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiDraw.h"

#include <algorithm>

namespace Engine {

namespace {
// Unordered list with O(1) removal; T::renderSlot holds the index.
template <class T>
void AddSlot(std::vector<T*>& list, T* item) {
    if (item->renderSlot >= 0) return;
    item->renderSlot = static_cast<int>(list.size());
    list.push_back(item);
}
template <class T>
void RemoveSlot(std::vector<T*>& list, T* item) {
    int slot = item->renderSlot;
    // The slot must really hold this item, so removing an unlisted one does nothing.
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[static_cast<size_t>(slot)] != item) return;
    T* last = list.back();
    // Removing A from A, B, C moves C into slot 0 and leaves C, B. The item's own slot is reset
    // last because it may itself be the last entry, whose slot was just written.
    list[static_cast<size_t>(slot)] = last;
    last->renderSlot = slot;
    list.pop_back();
    item->renderSlot = -1;
}
// Ordered list (cameras, lights, settings: few, and "the first one" must stay the first).
template <class T>
void AddOrdered(std::vector<T*>& list, T* item) {
    if (item->renderSlot >= 0) return;
    // Just a mark for "listed", not an index: erasing shifts later entries without updating them.
    item->renderSlot = 1;
    list.push_back(item);
}
template <class T>
void RemoveOrdered(std::vector<T*>& list, T* item) {
    if (item->renderSlot < 0) return;
    std::erase(list, item);
    item->renderSlot = -1;
}
} // namespace

RenderModule::RenderModule(World& w)
    : world(w), activeBackend(CreateNullRenderBackend()), defaultMaterial(std::make_unique<Material>()) {
    defaultMaterial->SetName("Default-Material");
    builtInQuality.levels = QualitySettings::DefaultLevels();
    qualityHandle = world.qualityLevelChanged.Add([this](int) { ApplyQuality(); });
    ApplyQuality();
}

RenderModule::~RenderModule() {
    // The handler captures this, so it must not outlive the module.
    world.qualityLevelChanged.Remove(qualityHandle);
    // Components that outlive the module (none normally: scenes unload first) must not point at it.
    for (auto* r : rendererList) r->renderSlot = -1;
    for (auto* p : particleList) p->renderSlot = -1;
    for (auto* c : cameraList) c->renderSlot = -1;
    for (auto* l : lightList) l->renderSlot = -1;
    for (auto* s : settingsList) s->renderSlot = -1;
}

void RenderModule::SetBackend(std::unique_ptr<IRenderBackend> b) {
    // activeBackend is used without null checks, so passing null installs the null backend
    // instead.
    activeBackend = b ? std::move(b) : CreateNullRenderBackend();
}

bool RenderModule::Screenshot(const std::string& path) { return activeBackend->Screenshot(path); }

void RenderModule::SetQualitySettings(const QualitySettings* settings) {
    qualityAsset = const_cast<QualitySettings*>(settings);
    // The same level number can mean other values in another asset, so they are read again at
    // once. Null returns to the built-in list.
    appliedLevel = -1;
    ApplyQuality();
}

void RenderModule::ApplyQuality() {
    const QualitySettings* q = qualityAsset ? qualityAsset.Get() : &builtInQuality;
    // This is a copy, so later edits to the asset show up only after the next ApplyQuality.
    currentQuality = q->Level(world.qualityLevel);
    appliedLevel = world.qualityLevel;
}

void RenderModule::Add(Renderer* r) { AddSlot(rendererList, r); }
void RenderModule::Remove(Renderer* r) { RemoveSlot(rendererList, r); }
void RenderModule::Add(ParticleSystem* p) { AddSlot(particleList, p); }
void RenderModule::Remove(ParticleSystem* p) { RemoveSlot(particleList, p); }
void RenderModule::Add(Camera* c) { AddOrdered(cameraList, c); }
void RenderModule::Remove(Camera* c) { RemoveOrdered(cameraList, c); }
void RenderModule::Add(Light* l) { AddOrdered(lightList, l); }
void RenderModule::Remove(Light* l) { RemoveOrdered(lightList, l); }
void RenderModule::Add(RenderSettings* s) { AddOrdered(settingsList, s); }
void RenderModule::Remove(RenderSettings* s) { RemoveOrdered(settingsList, s); }

Camera* RenderModule::mainCamera() const {
    // The first camera with the tag wins in order of enabling, whatever its depth; without a
    // tagged one the first camera serves, and with no cameras the result is null.
    for (Camera* c : cameraList)
        if (c->gameObject()->tag == "MainCamera") return c;
    return cameraList.empty() ? nullptr : cameraList.front();
}

const RenderEnvironment& RenderModule::environment() const {
    return settingsList.empty() ? defaultEnvironment : settingsList.front()->environment;
}

void RenderModule::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Input) {
        // Clearing at input rather than after drawing keeps commands queued later in the frame
        // until they are rendered.
        if (auto* q = world.GetModule<UiDrawQueue>()) q->Clear();
    } else if (phase == FramePhase::Render) {
        RenderFrame();
    }
}

void RenderModule::RenderFrame() {
    // Catches a level that was changed without the event reaching ApplyQuality.
    if (appliedLevel != world.qualityLevel) ApplyQuality();
    RenderStats stats;
    if (!activeBackend->drawsFrames()) {
        // Stores zeroed counts so that figures from an earlier backend do not linger.
        lastStats = stats;
        return;
    }
    FrameSettings fs;
    fs.width = world.screen.width;
    fs.height = world.screen.height;
    fs.antiAliasing = currentQuality.antiAliasing;
    activeBackend->BeginFrame(fs);

    const UiDrawQueue* queue = world.GetModule<UiDrawQueue>();
    bool hasWorldUi = false;
    uiPass.queue = queue;
    uiPass.order.clear();
    uiPass.screenWidth = fs.width;
    uiPass.screenHeight = fs.height;
    if (queue) {
        for (std::uint32_t i = 0; i < queue->commands.size(); ++i) {
            uiPass.order.push_back(i);
            hasWorldUi = hasWorldUi || queue->commands[i].worldSpace;
        }
        // Index tie-break instead of stable_sort, which allocates per call.
        std::sort(uiPass.order.begin(), uiPass.order.end(), [queue](std::uint32_t a, std::uint32_t b) {
            int sa = queue->commands[a].sortOrder, sb = queue->commands[b].sortOrder;
            // Sort orders 5, 0, 5 give the order 1, 0, 2: equal values keep the order they were
            // queued in.
            return sa != sb ? sa < sb : a < b;
        });
        stats.uiCommands = static_cast<int>(queue->commands.size());
    }

    // Depth order; cameras of equal depth draw in the order they were enabled.
    sortedCameras.assign(cameraList.begin(), cameraList.end());
    // Insertion sort with a strict comparison, so equal depths never swap. Depths 0, -1, 0 for A,
    // B, C give B, A, C.
    for (size_t i = 1; i < sortedCameras.size(); ++i)
        for (size_t j = i; j > 0 && sortedCameras[j]->depth < sortedCameras[j - 1]->depth; --j)
            std::swap(sortedCameras[j], sortedCameras[j - 1]);
    const Camera* main = mainCamera();
    while (views.size() < sortedCameras.size()) views.push_back(std::make_unique<RenderView>());
    for (size_t i = 0; i < sortedCameras.size(); ++i) {
        RenderView& v = *views[i];
        BuildView(*sortedCameras[i], v);
        // World-space UI goes to the main camera alone; otherwise each camera would draw it again.
        v.drawWorldUi = hasWorldUi && sortedCameras[i] == main;
        activeBackend->DrawView(v, v.drawWorldUi ? &uiPass : nullptr);
        stats.cameras++;
        stats.batches += static_cast<int>(v.batches.size());
        stats.instances += static_cast<int>(v.instances.size());
        stats.shadows += static_cast<int>(v.shadows.size());
        stats.sprites += v.spriteCount;
        stats.particles += v.particleCount;
    }
    stats.renderers = stats.instances + stats.sprites;
    if (queue) activeBackend->DrawOverlay(uiPass);
    activeBackend->EndFrame(stats);
    lastStats = stats;
}

} // namespace Engine
