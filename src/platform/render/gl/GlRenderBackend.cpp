// OpenGL 3.3 core backend.
//
// Sections: programs · GPU caches (meshes, textures) · frame and MSAA target · views (opaque
// instanced meshes, blob shadows, sprites and particles, world UI) · overlay UI · screenshots
#include "platform/render/gl/GlRenderBackend.h"

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Texture2D.h"
#include "platform/render/gl/GlShaderSources.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

namespace {

// ---- programs -------------------------------------------------------------------------------
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& label) {
    // Returns 0 on failure, which GL does not use as a shader name, so callers can test the result
    // directly.
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, with one byte held back from GL, so the text ends in a null even when the
        // log is cut off.
        char info[2048] = {0};
        glGetShaderInfoLog(s, sizeof(info) - 1, nullptr, info);
        Log::Error("Shader " + label + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   ": compile error: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A linked program with its uniform locations looked up once. A location of -1 means that the
// program has no such uniform; GL ignores writes to -1, which lets SetViewUniforms treat every
// program alike.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1;
    GLint texture = -1, mode = -1, useFog = -1;
    // Runs parallel to samplerIds: entry s holds the location and the property id of the texture
    // that DrawMeshes binds to unit s.
    std::vector<GLint> samplers; // one per texture name of the definition
    std::vector<int> samplerIds;
    // Has to be set before the sources are joined, since it chooses the vertex prelude in
    // MeshProgram.
    bool pulls = false; // reads its instances from u_Instances (ShaderDefinition::pullsInstances)
    GLint instances = -1, instanceBase = -1, meshVertices = -1;

    // Compiles and links both stages, then looks up the locations. On failure the error is logged,
    // nothing is left allocated and id is 0, which the callers read as not built.
    bool Build(const std::string& vs, const std::string& fs, const std::string& label) {
        GLuint v = CompileStage(GL_VERTEX_SHADER, vs, label);
        GLuint f = v ? CompileStage(GL_FRAGMENT_SHADER, fs, label) : 0;
        if (!v || !f) {
            if (v) glDeleteShader(v);
            return false;
        }
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // A shader still attached to a program is only marked here; GL frees it together with the
        // program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[2048] = {0};
            glGetProgramInfoLog(id, sizeof(info) - 1, nullptr, info);
            Log::Error("Shader " + label + ": link error: " + info);
            glDeleteProgram(id);
            id = 0;
            return false;
        }
        viewProj = glGetUniformLocation(id, "u_ViewProj");
        cameraPos = glGetUniformLocation(id, "u_CameraPos");
        lightDir = glGetUniformLocation(id, "u_LightDir");
        lightColor = glGetUniformLocation(id, "u_LightColor");
        ambient = glGetUniformLocation(id, "u_Ambient");
        fogColor = glGetUniformLocation(id, "u_FogColor");
        fog = glGetUniformLocation(id, "u_Fog");
        texture = glGetUniformLocation(id, "u_Texture");
        mode = glGetUniformLocation(id, "u_Mode");
        useFog = glGetUniformLocation(id, "u_UseFog");
        instances = glGetUniformLocation(id, "u_Instances");
        instanceBase = glGetUniformLocation(id, "u_InstanceBase");
        meshVertices = glGetUniformLocation(id, "u_MeshVertices");
        return true;
    }
    void Release() {
        if (id) glDeleteProgram(id);
        id = 0;
    }
};

std::string Join(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts) s += p;
    return s;
}

// ---- vertex formats -------------------------------------------------------------------------
struct MeshVertex {
    // Written to the GPU byte for byte: 12 bytes of position, 12 of normal, 4 of colour and 8 of
    // texture coordinate make 36. A change here needs the same change in MeshAttributes.
    float position[3];
    float normal[3];
    std::uint8_t color[4];
    float uv[2];
};
// These sizes are the strides given to the attribute pointers, so padding or a new field has to
// stop the build. At 128 bytes a MeshInstance is also eight RGBA32F texels, and instance k starts
// at texel 8 * k for programs that pull.
static_assert(sizeof(MeshVertex) == 36);
static_assert(sizeof(MeshInstance) == 128);
static_assert(sizeof(UiVertex) == 24);
static_assert(sizeof(ShadowInstance) == 32);

// The GPU side of one mesh: the buffers, the mesh version they were filled from, and the life
// block that tells whether the mesh still exists.
struct GpuMesh {
    std::weak_ptr<LifeBlock> life;
    std::uint32_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0, vertexCount = 0;
    bool flatFaces = false; // each face's vertices share its own normal and one colour
    // Copies of the mesh one after another, for programs that pull their instances.
    GLuint copiesVao = 0, copiesVbo = 0, copiesIbo = 0;
    // How many copies the buffers hold, which can be more than a draw uses, and the mesh version
    // they were built from.
    std::uint32_t copies = 0, copiesVersion = 0;

    // Ends by resetting every field, so an entry that is used again starts like a new one, with no
    // buffers and version 0.
    void Release() {
        for (GLuint* a : {&vao, &copiesVao})
            if (*a) glDeleteVertexArrays(1, a);
        for (GLuint* b : {&vbo, &ibo, &copiesVbo, &copiesIbo})
            if (*b) glDeleteBuffers(1, b);
        *this = GpuMesh{};
    }
};

// The mesh in the GPU's vertex layout, and its valid triangles' indices.
void MeshData(const Mesh& mesh, std::vector<MeshVertex>& data, std::vector<GLuint>& indices) {
    // The positions decide the vertex count. A vertex beyond the end of a shorter list gets an
    // upward normal, white, or texture coordinate (0, 0), so a mesh may leave these lists empty.
    size_t n = mesh.vertices.size();
    data.resize(n);
    for (size_t i = 0; i < n; ++i) {
        MeshVertex& v = data[i];
        std::memcpy(v.position, &mesh.vertices[i], sizeof(v.position));
        Vector3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
        std::memcpy(v.normal, &nrm, sizeof(v.normal));
        Color32 c = i < mesh.colors.size() ? ToColor32(glm::clamp(mesh.colors[i], Vector4(0), Vector4(1)))
                                           : Color32{255, 255, 255, 255};
        v.color[0] = c.r;
        v.color[1] = c.g;
        v.color[2] = c.b;
        v.color[3] = c.a;
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0);
        std::memcpy(v.uv, &uv, sizeof(v.uv));
    }
    indices.clear();
    indices.reserve(mesh.triangles.size());
    for (int idx : mesh.triangles)
        if (idx >= 0 && static_cast<size_t>(idx) < n) indices.push_back(static_cast<GLuint>(idx));
    indices.resize(indices.size() / 3 * 3);
}

// Attributes 0..3 of the bound vertex array from the bound MeshVertex buffer.
void MeshAttributes() {
    // The pointers record the buffer bound at this moment in the bound vertex array, so both have
    // to be bound before the call; later uploads into the same buffer need no new pointers.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps the bytes 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
}

// Whether lighting each face at its vertices gives what lighting its pixels does: the three
// vertices of every face carry one colour and one normal, the face's own.
bool FlatFaces(const std::vector<MeshVertex>& v, const std::vector<GLuint>& indices) {
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const MeshVertex &a = v[indices[t]], &b = v[indices[t + 1]], &c = v[indices[t + 2]];
        // Compared byte for byte, so normals that differ only by rounding make the mesh count as
        // not flat, and it keeps lighting per pixel.
        if (std::memcmp(a.normal, b.normal, sizeof(a.normal)) || std::memcmp(a.normal, c.normal, sizeof(a.normal)) ||
            std::memcmp(a.color, b.color, sizeof(a.color)) || std::memcmp(a.color, c.color, sizeof(a.color)))
            return false;
        const Vector3 pa(a.position[0], a.position[1], a.position[2]);
        // The cross product is perpendicular to the face and as long as twice its area; dividing
        // by that length gives the unit normal.
        const Vector3 face = glm::cross(Vector3(b.position[0], b.position[1], b.position[2]) - pa,
                                        Vector3(c.position[0], c.position[1], c.position[2]) - pa);
        const float length = glm::length(face);
        if (length < 1e-12f) continue; // no area, no pixels
        // The absolute value accepts either winding. A cosine of 0.999 lets the stored normal lean
        // about 2.6 degrees away from the face's own.
        if (std::fabs(glm::dot(face / length, Vector3(a.normal[0], a.normal[1], a.normal[2]))) < 0.999f) return false;
    }
    return true;
}

struct GpuTexture {
    std::weak_ptr<LifeBlock> life;
    // Zero differs from the version 1 that a texture starts with, so the first use uploads it.
    std::uint32_t version = 0;
    GLuint id = 0;
};

// The caches are keyed by address, and a new object can be given the address of a deleted one. An
// entry belongs to this object only if the noted life block still exists and still points at it.
template <class T>
bool Alive(const std::weak_ptr<LifeBlock>& life, const T* object) {
    auto l = life.lock();
    return l && l->object == static_cast<const Object*>(object);
}

// A ring of growable stream buffers: each use fills the next one in place. Orphaning a single
// buffer (glBufferData every use) had the driver allocate fresh storage each time; with the ring
// a buffer is refilled only after the draws that read it were submitted frames ago.
struct StreamBuffer {
    // The ring moves on with each Upload, not with each frame: two views with meshes use two of
    // the four instance buffers in one frame.
    static constexpr int RING = 4;
    GLuint ids[RING] = {};
    size_t capacity[RING] = {};
    int next = 0;
    GLuint id = 0; // the buffer filled last, which the draws read
    // Fills the next buffer and leaves it bound to `target`, which QuadAttributes depends on. The
    // id differs from the one before, so attribute pointers and the buffer texture have to be set
    // again after each upload.
    void Upload(GLenum target, const void* data, size_t bytes) {
        int i = next;
        next = (next + 1) % RING;
        if (!ids[i]) glGenBuffers(1, &ids[i]);
        id = ids[i];
        glBindBuffer(target, id);
        if (bytes > capacity[i]) {
            // Grows to at least double: a capacity of 1000 bytes asked for 1200 becomes 2000, and
            // asked for 5000 becomes 5000. Each buffer of the ring grows by itself, when its turn
            // comes.
            capacity[i] = std::max(bytes, capacity[i] * 2);
            glBufferData(target, static_cast<GLsizeiptr>(capacity[i]), nullptr, GL_STREAM_DRAW);
        }
        if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
    void Release() {
        for (GLuint& b : ids)
            if (b) glDeleteBuffers(1, &b);
        *this = StreamBuffer{};
    }
};

// Draws one frame at a time: BeginFrame picks the target and clears it, DrawView runs for each
// camera, DrawOverlay puts the screen UI on top and EndFrame brings the result to the window's
// buffer. BeginFrame has to come first, as the other steps read the frame size and target it sets.
// Init has to succeed before any of this.
class GlRenderBackend final : public IRenderBackend {
public:
    explicit GlRenderBackend(std::shared_ptr<const bool> alive) : contextAlive(std::move(alive)) {}
    bool Init();
    ~GlRenderBackend() override;

    const char* name() const override { return "OpenGL 3.3"; }
    bool drawsFrames() const override { return ContextAlive(); }
    void BeginFrame(const FrameSettings& settings) override;
    void DrawView(const RenderView& view, const UiPass* worldUi) override;
    void DrawOverlay(const UiPass& ui) override;
    void EndFrame(RenderStats& stats) override;
    void Finish() override {
        if (ContextAlive()) glFinish();
    }
    bool Screenshot(const std::string& path) override;

private:
    // Without a flag the context counts as alive. Making GL calls after the context has gone is
    // not allowed, so the destructor, Finish and Screenshot ask here first.
    bool ContextAlive() const { return !contextAlive || *contextAlive; }
    Program* MeshProgram(int shaderId);
    Program* LitProgram(const RenderView& view, const MeshBatch& b, const GpuMesh& mesh);
    static int FogModeIndex(const RenderEnvironment& e);
    void SetViewUniforms(const Program& p, const RenderView& view);
    GLuint Texture(const Texture2D* t);
    GpuMesh* Mesh(const Engine::Mesh* mesh);
    GLuint MeshCopies(GpuMesh& g, const Engine::Mesh& mesh, std::uint32_t count);
    void DrawMeshes(const RenderView& view);
    void DrawShadows(const RenderView& view);
    void DrawBillboards(const RenderView& view);
    void UploadUi(const UiPass& ui);
    void DrawUiCommands(const UiPass& ui, bool worldSpace, const Matrix4& viewProj);
    void SweepCaches();
    bool EnsureMsaaTarget(int samples);
    void ReleaseMsaaTarget();

    // `lit` is the full program and also the fallback for custom shaders and lit variants that
    // don't build, which is why Init fails without it.
    Program lit, shadow, quad;
    Program uiQuad; // the quad program without fog, for the UI (the fog's branches cost every pixel)
    // By fog mode × vertex-lit × textured × fade (see LitProgram).
    std::array<Program, 32> litVariants;
    // Remembers a failed variant, so its build isn't tried again, with another log line, on each
    // batch of each frame.
    std::array<bool, 32> litVariantFailed{};
    std::vector<std::unique_ptr<Program>> custom; // by shader id; null entry: not built yet
    std::vector<bool> customFailed;
    // The library's generation that the programs in `custom` were built from; MeshProgram drops
    // them when it differs.
    unsigned shaderGeneration = 0;

    // Keyed by address and checked with Alive on use; SweepCaches removes the entries whose mesh
    // is gone.
    std::unordered_map<const Engine::Mesh*, GpuMesh> meshes;
    // Reused by every upload of a changed mesh (skinned characters change every frame).
    std::vector<MeshVertex> uploadVertices;
    std::vector<GLuint> uploadIndices;
    std::unordered_map<const Texture2D*, GpuTexture> textures;
    // A single white texel, bound wherever a texture is missing or has no size.
    GLuint white = 0;
    GLuint instanceTexture = 0; // the instance buffer seen as RGBA32F texels

    StreamBuffer instanceBuffer, shadowBuffer, billboardBuffer, uiBuffer;
    GLuint shadowVao = 0, shadowCornerVbo = 0, quadVao = 0, uiVao = 0;
    // The world UI of several views and the overlay share one upload per frame; BeginFrame clears
    // the flag.
    bool uiUploaded = false;

    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int msaaWidth = 0, msaaHeight = 0, msaaSamples = 0;
    // msaaActive belongs to the current frame. msaaBroken stays set once a target could not be
    // made, so that isn't tried and logged again each frame.
    bool msaaActive = false, msaaBroken = false;

    std::shared_ptr<const bool> contextAlive;
    FrameSettings frame;
    int drawCalls = 0;
    int frameCount = 0;
};

// ---- set-up ---------------------------------------------------------------------------------
bool GlRenderBackend::Init() {
    using namespace GlShaderSources;
    const std::string frag = Join({VERSION, FRAGMENT_PRELUDE, FOG});
    if (!lit.Build(Join({VERSION, MESH_VERTEX_PRELUDE, INSTANCED_VERTEX_PRELUDE, FOG, LIT_VERTEX}),
                   Join({VERSION, LIT_FULL, FRAGMENT_PRELUDE, FOG, LIT_FRAGMENT}), "Lit") ||
        !shadow.Build(Join({VERSION, SHADOW_VERTEX}), frag + SHADOW_FRAGMENT, "BlobShadow") ||
        !quad.Build(Join({VERSION, QUAD_VERTEX}), frag + QUAD_FRAGMENT, "Quad") ||
        !uiQuad.Build(Join({VERSION, QUAD_VERTEX}), Join({VERSION, "#define FOG_MODE 0.0\n", FRAGMENT_PRELUDE, FOG, QUAD_FRAGMENT}),
                      "UiQuad"))
        return false;
    // Filled by hand because Build only looks up the built-in uniforms; custom programs get their
    // samplers in MeshProgram.
    lit.samplerIds = {Shader::MainTexId()};
    lit.samplers = {glGetUniformLocation(lit.id, "_MainTex")};

    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Blob shadow: a unit square instanced per shadow.
    const float corners[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &shadowVao);
    glBindVertexArray(shadowVao);
    glGenBuffers(1, &shadowCornerVbo);
    glBindBuffer(GL_ARRAY_BUFFER, shadowCornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The stride of 8 bytes is two floats. The corners don't change, so this pointer is set once,
    // unlike those of attributes 1 and 2.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // A divisor of 1 moves attributes 1 and 2 on once per shadow instead of once per corner.
    // DrawShadows sets their pointers, since the buffer behind them changes with each upload.
    glVertexAttribDivisor(1, 1);
    glVertexAttribDivisor(2, 1);

    // Both arrays stay empty here and get their attributes after each upload, when the buffer of
    // the ring is known.
    glGenVertexArrays(1, &quadVao);
    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(0);
    glGenTextures(1, &instanceTexture);
    shaderGeneration = ShaderLibrary::Instance().generation();
    // GL errors raised by the calls above are only recorded, so this one check covers the set-up
    // as a whole.
    return glGetError() == GL_NO_ERROR;
}

GlRenderBackend::~GlRenderBackend() {
    // Once the context is gone, its GL objects went with it and there is nothing left to delete.
    if (!ContextAlive()) return;
    lit.Release();
    for (Program& p : litVariants) p.Release();
    shadow.Release();
    quad.Release();
    uiQuad.Release();
    for (auto& p : custom)
        if (p) p->Release();
    for (auto& [m, g] : meshes) g.Release();
    for (auto& [t, g] : textures) glDeleteTextures(1, &g.id);
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &instanceTexture);
    for (StreamBuffer* b : {&instanceBuffer, &shadowBuffer, &billboardBuffer, &uiBuffer}) b->Release();
    // GL ignores the name 0 in these calls, so a backend whose Init stopped halfway can be
    // destroyed too.
    glDeleteBuffers(1, &shadowCornerVbo);
    glDeleteVertexArrays(1, &shadowVao);
    glDeleteVertexArrays(1, &quadVao);
    glDeleteVertexArrays(1, &uiVao);
    ReleaseMsaaTarget();
}

// Gives the program for a shader id and builds it on first use. The result is the full lit program
// when the definition lacks a source or doesn't build.
Program* GlRenderBackend::MeshProgram(int shaderId) {
    if (shaderId == ShaderLibrary::LIT) return &lit;
    ShaderLibrary& lib = ShaderLibrary::Instance();
    if (lib.generation() != shaderGeneration) {
        // A definition was added or replaced: rebuild custom programs on next use.
        for (auto& p : custom)
            if (p) p->Release();
        custom.clear();
        customFailed.clear();
        shaderGeneration = lib.generation();
    }
    size_t i = static_cast<size_t>(shaderId);
    if (custom.size() <= i) {
        custom.resize(i + 1);
        customFailed.resize(i + 1, false);
    }
    // Stays on the lit program until the library's generation changes, which empties this list and
    // gives the shader another try.
    if (customFailed[i]) return &lit;
    if (!custom[i]) {
        using namespace GlShaderSources;
        const ShaderDefinition& def = lib.Get(shaderId);
        auto p = std::make_unique<Program>();
        p->pulls = def.pullsInstances;
        if (def.vertexSource.empty() || def.fragmentSource.empty() ||
            !p->Build(Join({VERSION, MESH_VERTEX_PRELUDE, p->pulls ? PULLED_VERTEX_PRELUDE : INSTANCED_VERTEX_PRELUDE,
                            FOG}) +
                          def.vertexSource,
                      Join({VERSION, FRAGMENT_PRELUDE, FOG}) + def.fragmentSource, def.name)) {
            Log::Error("Shader " + def.name + ": not usable, drawing with Lit instead");
            customFailed[i] = true;
            return &lit;
        }
        // The order of the definition's texture names becomes the order of the texture units in
        // DrawMeshes.
        for (const std::string& n : def.textures) {
            p->samplerIds.push_back(Shader::PropertyToID(n));
            p->samplers.push_back(glGetUniformLocation(p->id, n.c_str()));
        }
        // Stored only once it is built, so a null entry still means not built. The program sits
        // behind a pointer, so the address DrawMeshes holds in `current` stays good when the
        // vector grows.
        custom[i] = std::move(p);
    }
    return custom[i].get();
}

// The lit program for one batch: the fog mode of the view compiled in, the texture and the
// fade only when the batch uses them, lighting per face at the vertices for a plain mesh of
// flat faces. Built on first use; the full program if one won't build.
Program* GlRenderBackend::LitProgram(const RenderView& view, const MeshBatch& b, const GpuMesh& mesh) {
    const int mainTex = Shader::MainTexId();
    // The lookup follows DrawMeshes, the block first and then the material, so the chosen variant
    // fits the texture that gets bound.
    const Texture2D* t = b.block ? b.block->GetTexture(mainTex) : nullptr;
    if (!t && b.material) t = b.material->properties.GetTexture(mainTex);
    // A texture without size counts as none, just as Texture answers it with the white texel.
    const bool textured = t && t->width() > 0 && t->height() > 0;
    bool fade = false;
    // params0.y holds the first custom float that BuildView wrote for the shader. One instance
    // above zero is enough to choose the fading variant for the whole batch.
    for (std::uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount && !fade; ++i)
        fade = view.instances[i].params0.y > 0.0f;
    const int fog = FogModeIndex(view.lighting.environment);
    const bool vertexLit = !textured && !fade && mesh.flatFaces;
    // Fog takes steps of 8 and the three flags the bits below. Linear fog with texture and fade is
    // 8 + 2 + 1 = 11, and vertex lighting in exponential fog is 16 + 4 = 20. The largest sum is 24
    // + 7 = 31, which the 32 slots hold.
    const size_t key = static_cast<size_t>(fog * 8 + (vertexLit ? 4 : 0) + (textured ? 2 : 0) + (fade ? 1 : 0));
    if (litVariantFailed[key]) return &lit;
    Program& p = litVariants[key];
    if (!p.id) {
        using namespace GlShaderSources;
        // The defines go into both stages right after the version line, which GLSL requires to
        // come first.
        std::string defines = "#define FOG_MODE " + std::to_string(fog) + ".0\n";
        if (textured) defines += "#define LIT_TEXTURED\n";
        if (fade) defines += "#define LIT_FADE\n";
        if (vertexLit) defines += "#define LIT_VERTEX_LIGHTING\n";
        if (!p.Build(Join({VERSION, defines.c_str(), MESH_VERTEX_PRELUDE, INSTANCED_VERTEX_PRELUDE, FOG, LIT_VERTEX}),
                     Join({VERSION, defines.c_str(), FRAGMENT_PRELUDE, FOG, LIT_FRAGMENT}),
                     "Lit variant " + std::to_string(key))) {
            Log::Error("Shader Lit: variant " + std::to_string(key) + " not usable, drawing with the full program");
            litVariantFailed[key] = true;
            return &lit;
        }
        if (textured) {
            p.samplerIds = {mainTex};
            p.samplers = {glGetUniformLocation(p.id, "_MainTex")};
        }
    }
    return &p;
}

// 0 means no fog, 1 linear, 2 exponential and 3 any other mode. The same numbers go into FOG_MODE
// of the lit variants and into the first component of u_Fog, so they have to change together.
int GlRenderBackend::FogModeIndex(const RenderEnvironment& e) {
    return !e.fog ? 0 : (e.fogMode == FogMode::Linear ? 1 : e.fogMode == FogMode::Exponential ? 2 : 3);
}

// glUniform calls act on the program in use, so `p` has to be made current before this is called.
void GlRenderBackend::SetViewUniforms(const Program& p, const RenderView& view) {
    const ViewLighting& l = view.lighting;
    const RenderEnvironment& e = l.environment;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(p.cameraPos, 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(p.lightDir, 1, glm::value_ptr(l.lightDirection));
    glUniform3f(p.lightColor, l.lightColor.r, l.lightColor.g, l.lightColor.b);
    glUniform3f(p.ambient, e.ambientLight.r, e.ambientLight.g, e.ambientLight.b);
    glUniform3f(p.fogColor, e.fogColor.r, e.fogColor.g, e.fogColor.b);
    glUniform4f(p.fog, static_cast<float>(FogModeIndex(e)), e.fogDensity, e.fogStartDistance, e.fogEndDistance);
}

// ---- GPU caches -----------------------------------------------------------------------------
GLuint GlRenderBackend::Texture(const Texture2D* t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return white;
    // Adds an empty entry for a texture not seen before; its id of 0 leads to the creation below.
    GpuTexture& g = textures[t];
    if (g.id && !Alive(g.life, t)) {
        // Another texture now lives at this address.
        glDeleteTextures(1, &g.id);
        g = GpuTexture{};
    }
    if (!g.id) {
        glGenTextures(1, &g.id);
        g.life = t->Life();
    }
    // Size, format and pixels are sent again as a whole. The filter and wrap settings are read
    // only here too, so changing them on an uploaded texture shows after its next Apply.
    if (g.version != t->Version()) {
        glBindTexture(GL_TEXTURE_2D, g.id);
        // Pixels are 4 or 8 bytes, so rows end on a multiple of 4 at any width and need no
        // padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (t->format() == TextureFormat::RGBAHalf)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, t->width(), t->height(), 0, GL_RGBA, GL_HALF_FLOAT, t->Data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Data());
        GLint filter = t->filterLinear ? GL_LINEAR : GL_NEAREST;
        GLint wrap = t->wrapRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = t->Version();
    }
    return g.id;
}

// Gives the up-to-date GPU copy of a mesh. A new entry, or one left by another object at this
// address, gets its buffers first; then a difference in version refills them.
GpuMesh* GlRenderBackend::Mesh(const Engine::Mesh* mesh) {
    GpuMesh& g = meshes[mesh];
    if (g.vao && !Alive(g.life, mesh)) g.Release();
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        g.life = mesh->Life();
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The element buffer binding is part of the vertex array, so it is recorded here and comes
        // back whenever the array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        MeshAttributes();
        // Attributes 4 to 11 advance once per instance: four for the model matrix, then colour,
        // flash colour and the two parameter vectors. Their pointers are set for each batch in
        // DrawMeshes, because the offset differs each time.
        for (GLuint a = 4; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    if (g.version != mesh->Version()) {
        std::vector<MeshVertex>& data = uploadVertices;
        std::vector<GLuint>& indices = uploadIndices;
        MeshData(*mesh, data, indices);
        // Bound before the index upload below, which goes to the element buffer of whichever
        // vertex array is bound.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(MeshVertex)), data.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                     indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(indices.size());
        g.vertexCount = static_cast<GLsizei>(data.size());
        // LitProgram reads this flag, so DrawMeshes calls Mesh before it chooses the program.
        g.flatFaces = FlatFaces(data, indices);
        g.version = mesh->Version();
    }
    // Elements of an unordered_map keep their address when others are added, so the pointer lasts
    // until the entry is erased in SweepCaches.
    return &g;
}

// A vertex array of at least `count` copies of `mesh` (grown by doubling, so a steady crowd
// builds it once); copy k's indices point at its own vertices.
GLuint GlRenderBackend::MeshCopies(GpuMesh& g, const Engine::Mesh& mesh, std::uint32_t count) {
    // g.version has just been refreshed by Mesh, so comparing with it also catches a mesh that
    // changed while its number of instances did not.
    if (g.copies >= count && g.copiesVersion == g.version) return g.copiesVao;
    // 64 copies at the least: 10 instances build 64, 100 build 128, and up to 128 then reuse the
    // same buffers.
    std::uint32_t n = 64;
    while (n < count) n *= 2;
    std::vector<MeshVertex> data, copies;
    std::vector<GLuint> indices, copyIndices;
    MeshData(mesh, data, indices);
    copies.reserve(data.size() * n);
    copyIndices.reserve(indices.size() * n);
    for (std::uint32_t k = 0; k < n; ++k) {
        copies.insert(copies.end(), data.begin(), data.end());
        // In a mesh of 24 vertices, index 5 of copy 2 becomes 5 + 2 * 24 = 53. The copy number is
        // therefore the vertex index divided by the vertex count, which DrawMeshes passes as
        // u_MeshVertices.
        for (GLuint i : indices) copyIndices.push_back(i + k * static_cast<GLuint>(data.size()));
    }
    if (!g.copiesVao) {
        glGenVertexArrays(1, &g.copiesVao);
        glGenBuffers(1, &g.copiesVbo);
        glGenBuffers(1, &g.copiesIbo);
        glBindVertexArray(g.copiesVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.copiesVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.copiesIbo);
        MeshAttributes();
    }
    glBindVertexArray(g.copiesVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.copiesVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(copies.size() * sizeof(MeshVertex)), copies.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(copyIndices.size() * sizeof(GLuint)),
                 copyIndices.data(), GL_STATIC_DRAW);
    // Records the rounded-up number and the version, the two values the early return at the top
    // compares.
    g.copies = n;
    g.copiesVersion = g.version;
    return g.copiesVao;
}

// Frees the GPU objects whose mesh or texture is gone. The lookups only notice this when an
// address is used again, so without the sweep the memory of deleted objects would stay taken.
void GlRenderBackend::SweepCaches() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        // expired is tested first, because lock would give null for a block that no longer exists.
        // erase returns the next entry, so the loop only advances by itself when nothing was
        // removed.
        if (it->second.life.expired() || !it->second.life.lock()->object) {
            it->second.Release();
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.life.expired() || !it->second.life.lock()->object) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- frame and MSAA target ------------------------------------------------------------------
bool GlRenderBackend::EnsureMsaaTarget(int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples where the driver offers 4 gives 4. Fewer than 2 means drawing without
    // multisampling, which is not treated as a failure.
    samples = std::min(samples, static_cast<int>(maxSamples));
    if (samples < 2) return false;
    // The target is kept as long as window size and sample count stay the same; any change builds
    // a new one.
    if (msaaFbo && msaaWidth == frame.width && msaaHeight == frame.height && msaaSamples == samples) return true;
    ReleaseMsaaTarget();
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glGenRenderbuffers(1, &msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, frame.width, frame.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, frame.width, frame.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Warning("Renderer: multisampling is not available, drawing without it");
        ReleaseMsaaTarget();
        // Keeps BeginFrame from trying again for as long as this backend lives.
        msaaBroken = true;
        return false;
    }
    msaaWidth = frame.width;
    msaaHeight = frame.height;
    msaaSamples = samples;
    return true;
}

void GlRenderBackend::ReleaseMsaaTarget() {
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    // Zeroed so that a second call does nothing and EnsureMsaaTarget sees that there is no target.
    msaaFbo = msaaColor = msaaDepth = 0;
    msaaWidth = msaaHeight = msaaSamples = 0;
}

void GlRenderBackend::BeginFrame(const FrameSettings& settings) {
    // Stored first, because EnsureMsaaTarget takes the target's size from it.
    frame = settings;
    drawCalls = 0;
    uiUploaded = false;
    // Runs once every 120 frames, so dead entries may linger for that long.
    if (++frameCount % 120 == 0) SweepCaches();
    msaaActive = !msaaBroken && frame.antiAliasing > 1 && frame.width > 0 && frame.height > 0 &&
                 EnsureMsaaTarget(frame.antiAliasing);
    // Gives the memory back when antialiasing is switched off or can't be had.
    if (!msaaActive && msaaFbo) ReleaseMsaaTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, msaaActive ? msaaFbo : 0);
    glViewport(0, 0, frame.width, frame.height);
    // glClear obeys both the scissor box and the depth mask, so each is reset before the clear or
    // part of the old frame could remain.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::EndFrame(RenderStats& stats) {
    if (msaaActive) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Resolves the samples into the window's buffer. A multisampled blit needs equal source
        // and target sizes, which holds because the target is rebuilt whenever the frame size
        // changes.
        glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glBindVertexArray(0);
    stats.drawCalls = drawCalls;
}

// ---- views ----------------------------------------------------------------------------------
void GlRenderBackend::DrawView(const RenderView& view, const UiPass* worldUi) {
    if (view.pixelWidth <= 0 || view.pixelHeight <= 0) return;
    glViewport(view.pixelX, view.pixelY, view.pixelWidth, view.pixelHeight);
    // The viewport doesn't limit glClear, but the scissor box does: without it, a small camera
    // view would wipe the whole frame.
    glScissor(view.pixelX, view.pixelY, view.pixelWidth, view.pixelHeight);
    glEnable(GL_SCISSOR_TEST);
    // Has to be on for the depth clears below to have any effect.
    glDepthMask(GL_TRUE);
    switch (view.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        glClearColor(view.backgroundColor.r, view.backgroundColor.g, view.backgroundColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }
    glDisable(GL_SCISSOR_TEST);

    // The order matters: meshes write depth first, and the blended passes after them test against
    // it without writing, so walls hide what lies behind them while blended layers can overlap.
    DrawMeshes(view);
    DrawShadows(view);
    DrawBillboards(view);
    if (worldUi && worldUi->queue) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        DrawUiCommands(*worldUi, true, view.viewProjection);
    }
    // Leaves depth writing on and blending off, whichever of the passes above ran.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::DrawMeshes(const RenderView& view) {
    if (view.batches.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW); // triangles are clockwise seen from the front
    glCullFace(GL_BACK);
    // One upload serves the whole view; each batch then reads its own range, starting at
    // firstInstance.
    instanceBuffer.Upload(GL_ARRAY_BUFFER, view.instances.data(), view.instances.size() * sizeof(MeshInstance));
    // The buffer texture has to be pointed at this view's instance buffer, once, and only if a
    // program that pulls turns up.
    bool instanceTextureSet = false;

    const Program* current = nullptr;
    for (const MeshBatch& b : view.batches) {
        GpuMesh* g = Mesh(b.mesh);
        if (g->indexCount == 0) continue;
        Program* p = b.shaderId == ShaderLibrary::LIT ? LitProgram(view, b, *g) : MeshProgram(b.shaderId);
        // Batches come sorted by shader, so neighbours often share a program and its view uniforms
        // need setting only once.
        if (p != current) {
            glUseProgram(p->id);
            SetViewUniforms(*p, view);
            current = p;
        }
        for (size_t s = 0; s < p->samplers.size(); ++s) {
            int id = p->samplerIds[s];
            const Texture2D* t = b.block ? b.block->GetTexture(id) : nullptr;
            if (!t && b.material) t = b.material->properties.GetTexture(id);
            // The unit is chosen before Texture runs, because an upload in there binds to the
            // active unit; the other units keep their textures.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(s));
            glBindTexture(GL_TEXTURE_2D, Texture(t));
            glUniform1i(p->samplers[s], static_cast<GLint>(s));
        }
        if (p->pulls) {
            // One plain call over copies of the mesh; the shader reads the instances as texels.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p->samplers.size()));
            // Takes the first unit after the samplers: with two textures on units 0 and 1, the
            // instances are on unit 2.
            glBindTexture(GL_TEXTURE_BUFFER, instanceTexture);
            if (!instanceTextureSet) {
                glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, instanceBuffer.id);
                instanceTextureSet = true;
            }
            glActiveTexture(GL_TEXTURE0);
            glUniform1i(p->instances, static_cast<GLint>(p->samplers.size()));
            glUniform1i(p->instanceBase, static_cast<GLint>(b.firstInstance));
            glUniform1i(p->meshVertices, std::max<GLint>(g->vertexCount, 1));
            glBindVertexArray(MeshCopies(*g, *b.mesh, b.instanceCount));
            // Draws only as many copies as there are instances: 36 indices and 10 instances make
            // 360 indices, even if the buffers hold 64 copies.
            glDrawElements(GL_TRIANGLES, g->indexCount * static_cast<GLsizei>(b.instanceCount), GL_UNSIGNED_INT, nullptr);
            ++drawCalls;
            continue;
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(g->vao);
        // The pointers below refer to the buffer bound here; Mesh or a texture upload may have
        // changed bindings since the instances were uploaded.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id);
        // OpenGL 3.3 draws have no base instance, so the batch's start goes into the pointers
        // instead: firstInstance 5 gives a base of 640 bytes.
        const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(MeshInstance);
        const GLsizei stride = sizeof(MeshInstance);
        // A matrix attribute takes one slot per column, here 4 to 7, at 16 bytes each.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + c * 16));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(MeshInstance, color)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(MeshInstance, flashColor)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(MeshInstance, params0)));
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(MeshInstance, params1)));
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
        ++drawCalls;
    }
    // The passes after this draw quads of either winding; a sprite flipped on one axis would
    // vanish if culling stayed on.
    glDisable(GL_CULL_FACE);
}

void GlRenderBackend::DrawShadows(const RenderView& view) {
    if (view.shadows.empty()) return;
    glEnable(GL_DEPTH_TEST);
    // The discs test depth without writing it, so overlapping shadows blend instead of cutting
    // each other off.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the discs slightly towards the camera in depth, so that the ground just below doesn't
    // show through them in patches.
    glPolygonOffset(-1.0f, -4.0f);
    glUseProgram(shadow.id);
    SetViewUniforms(shadow, view);
    shadowBuffer.Upload(GL_ARRAY_BUFFER, view.shadows.data(), view.shadows.size() * sizeof(ShadowInstance));
    glBindVertexArray(shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer.id);
    // Set on every call because Upload has just moved on to another buffer of the ring.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), (void*)offsetof(ShadowInstance, centerRadius));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), (void*)offsetof(ShadowInstance, params));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(view.shadows.size()));
    ++drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

namespace {
// Describes UiVertex to the bound vertex array. The stream buffer just filled has to be bound
// still, as the pointers record it.
void QuadAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)offsetof(UiVertex, color));
}
} // namespace

void GlRenderBackend::DrawBillboards(const RenderView& view) {
    if (view.billboardBatches.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(quad.id);
    SetViewUniforms(quad, view);
    glUniform1i(quad.texture, 0);
    // The uniform stays in the program, but the fog is switched on here for each view; the UI has
    // a program of its own with fog set to 0.
    glUniform1i(quad.useFog, 1);
    glBindVertexArray(quadVao);
    billboardBuffer.Upload(GL_ARRAY_BUFFER, view.billboardVertices.data(),
                           view.billboardVertices.size() * sizeof(UiVertex));
    QuadAttributes();
    glActiveTexture(GL_TEXTURE0);
    // Drawn strictly in list order, which CollectTransparent made back to front.
    for (const BillboardBatch& b : view.billboardBatches) {
        if (b.vertexCount == 0) continue;
        // Mode 1 is for particles without a texture, for which Texture binds the white texel;
        // everything else uses mode 0.
        glUniform1i(quad.mode, b.particleDot ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, Texture(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
        ++drawCalls;
    }
}

// ---- UI -------------------------------------------------------------------------------------
void GlRenderBackend::UploadUi(const UiPass& ui) {
    glBindVertexArray(uiVao);
    // A later pass in the same frame finds the vertices and pointers in place. The queue therefore
    // has to stay unchanged from the first UI pass to the overlay.
    if (!uiUploaded) {
        uiBuffer.Upload(GL_ARRAY_BUFFER, ui.queue->vertices.data(), ui.queue->vertices.size() * sizeof(UiVertex));
        QuadAttributes();
        uiUploaded = true;
    }
}

void GlRenderBackend::DrawUiCommands(const UiPass& ui, bool worldSpace, const Matrix4& viewProj) {
    const UiDrawQueue& q = *ui.queue;
    bool any = false;
    // Looks for something to draw first, so a pass without commands costs no upload and no state
    // change.
    for (const UiDrawCommand& c : q.commands) any = any || (c.worldSpace == worldSpace && c.vertexCount > 0);
    if (!any) return;
    UploadUi(ui);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glUseProgram(uiQuad.id);
    glUniformMatrix4fv(uiQuad.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(uiQuad.texture, 0);
    glUniform1i(uiQuad.mode, 0);
    glUniform1i(uiQuad.useFog, 0);
    glActiveTexture(GL_TEXTURE0);
    const std::uint32_t total = static_cast<std::uint32_t>(q.vertices.size());
    // The pass gives the drawing order as indices into the command list; the commands themselves
    // stay in the order they were added.
    for (std::uint32_t index : ui.order) {
        const UiDrawCommand& c = q.commands[index];
        if (c.worldSpace != worldSpace || c.vertexCount == 0 || c.firstVertex >= total) continue;
        // Keeps the range inside the uploaded vertices: with 12 in total, a command starting at 6
        // that asks for 12 draws 6.
        std::uint32_t count = std::min(c.vertexCount, total - c.firstVertex);
        if (c.clip) {
            glEnable(GL_SCISSOR_TEST);
            // glScissor raises an error for a negative width or height, so those become 0 and the
            // command draws nothing.
            glScissor(static_cast<GLint>(c.clipRect.x), static_cast<GLint>(c.clipRect.y),
                      static_cast<GLsizei>(std::max(0.0f, c.clipRect.width)),
                      static_cast<GLsizei>(std::max(0.0f, c.clipRect.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, Texture(c.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.firstVertex), static_cast<GLsizei>(count));
        ++drawCalls;
    }
    // The last command may have left its clip on, which would cut off later clears and draws.
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderBackend::DrawOverlay(const UiPass& ui) {
    if (!ui.queue) return;
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Maps UI pixels with the origin at the bottom left to the whole window. If the UI's screen
    // size differs from the frame's, the UI is stretched to fit. Depth from -1000 to 1000 keeps
    // quads with some z from being clipped.
    Matrix4 proj = glm::ortho(0.0f, static_cast<float>(ui.screenWidth), 0.0f, static_cast<float>(ui.screenHeight),
                              -1000.0f, 1000.0f);
    DrawUiCommands(ui, false, proj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// ---- screenshots ----------------------------------------------------------------------------
bool GlRenderBackend::Screenshot(const std::string& path) {
    if (!ContextAlive()) {
        Log::Error("Screenshot " + path + ": the window is closed");
        return false;
    }
    // The size comes from the last BeginFrame and is zero or less before anything was drawn.
    const int w = frame.width, h = frame.height;
    if (w <= 0 || h <= 0) {
        Log::Error("Screenshot " + path + ": nothing has been drawn yet");
        return false;
    }
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Reads the back buffer, so EndFrame has to have copied a multisampled frame there, and the
    // buffers must not have been swapped since, as a swap leaves the back buffer's content
    // undefined.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        Log::Error("Screenshot " + path + ": reading the frame failed (GL error " + std::to_string(err) + ")");
        return false;
    }
    // GL rows run bottom-up; PNG rows top-down. Alpha is forced opaque so the file shows what the screen does.
    std::vector<std::uint8_t> flipped(pixels.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // With three rows, rows 0, 1 and 2 go to 2, 1 and 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[static_cast<size_t>(h - 1 - y) * row], &pixels[static_cast<size_t>(y) * row], row);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error code only keeps this call from throwing. If the folder can't be made, the write
    // below fails and is reported.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
        Log::Error("Screenshot " + path + ": can't write the PNG file");
        return false;
    }
    return true;
}

} // namespace

// Checks the context step by step and returns null with a log line when it can't be used, so a
// caller that gets a backend has one whose Init succeeded.
std::unique_ptr<IRenderBackend> CreateGlRenderBackend(std::shared_ptr<const bool> contextAlive) {
    // Comes before the first GL call, which needs a living context.
    if (contextAlive && !*contextAlive) {
        Log::Error("Renderer: the window's OpenGL context is closed");
        return nullptr;
    }
    // glGetString gives null when no context is current on this thread.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        Log::Error("Renderer: no current OpenGL context");
        return nullptr;
    }
    // epoxy reports the version as ten times the major number plus the minor, so 33 stands for
    // 3.3. OpenGL ES is turned down whatever its version.
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
        Log::Error(std::string("Renderer: OpenGL 3.3 core is required, the context offers ") + version);
        return nullptr;
    }
    auto backend = std::make_unique<GlRenderBackend>(std::move(contextAlive));
    // On failure the backend is destroyed on return, which also frees what Init had made up to
    // then.
    if (!backend->Init()) {
        Log::Error("Renderer: the built-in shaders could not be set up");
        return nullptr;
    }
    return backend;
}

} // namespace Engine
