/*
 * Enters the renderer's assets and components in the shared TypeRegistry, each under a fixed
 * "Engine::" name, and finishes by registering the crowd shaders. The names are plain strings,
 * separate from the C++ types, so renaming a class doesn't change its registered name.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/ComputeShader.h"
#include "platform/render/CrowdShaders.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture2D.h"

namespace Engine {

void RegisterRenderTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    r.Register<Texture2D>("Engine::Texture2D");
    r.Register<ComputeShader>("Engine::ComputeShader");
    r.Register<Sprite>("Engine::Sprite");
    r.Register<Material>("Engine::Material");
    r.Register<Mesh>("Engine::Mesh");
    r.Register<Model>("Engine::Model");
    r.Register<QualitySettings>("Engine::QualitySettings");
    r.Register<Camera>("Engine::Camera");
    r.Register<Light>("Engine::Light");
    r.Register<RenderSettings>("Engine::RenderSettings");
    // Renderer is abstract, since bounds() is pure virtual, so this entry can't stand for an
    // object of exactly that type. The concrete mesh, skinned mesh and sprite renderers have their
    // own entries below.
    r.Register<Renderer>("Engine::Renderer");
    r.Register<MeshFilter>("Engine::MeshFilter");
    r.Register<MeshRenderer>("Engine::MeshRenderer");
    r.Register<SkinnedMeshRenderer>("Engine::SkinnedMeshRenderer");
    r.Register<SpriteRenderer>("Engine::SpriteRenderer");
    r.Register<ParticleSystem>("Engine::ParticleSystem");
    RegisterCrowdShaders();
}

} // namespace Engine
