// Sections: instance and life · effect sources · music · scene music
#include "audio/AudioManager.h"

#include "audio/SoundEffect.h"
#include "audio/Sounds.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioWorld.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/routines/Routine.h"

#include <cmath>
#include <limits>
#include <utility>

namespace OrrinAudio {
namespace {

// Set by the first Awake and cleared in OnDestroy by the manager that holds it.
Engine::Ref<AudioManager> instance;

constexpr const char* IPHONE_PLATFORM = "IPhonePlayer";

// The music's fade factor towards `to` on real time, targeting the manager.
Engine::Tween FadeMusicFactor(Engine::Ref<AudioManager> manager, float to, float seconds) {
    return Engine::Tween::To([manager] { return manager ? manager->musicFadeVolume : 1.0f; },
                             [manager](float v) {
                                 if (manager) manager->musicFadeVolume = v;
                             },
                             to, seconds)
        .SetUpdate(true)
        .SetTarget(manager.Get());
}

// The second half of ChangeMusic. Callers should pass a duration no shorter than the fade: the
// fade-out is not killed here, so both tweens would otherwise write musicFadeVolume at the same
// time.
Engine::Routine ChangeMusicAfter(Engine::Ref<AudioManager> manager, float duration, float fade,
                                 Engine::Ref<Engine::AudioClip> clip) {
    co_await Engine::WaitForSecondsRealtime(duration);
    // The manager or its music source may have been destroyed during the wait.
    if (!manager || !manager->music) co_return;
    Engine::AudioSource* music = manager->music.Get();
    music->SetClip(clip.Get());
    manager->startMusicTween.Kill();
    manager->startMusicTween = FadeMusicFactor(manager, 1.0f, fade);
    music->Play();
}

} // namespace

// ---- instance and life -------------------------------------------------------------------------
AudioManager* AudioManager::Instance() { return instance.Get(); }

void AudioManager::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("music", music);
    f("carScene", carScene);
    f("gameScene", gameScene);
    f("carSceneIndex", carSceneIndex);
    f("firstGameSceneIndex", firstGameSceneIndex);
    f("sfx", sfx);
    f("hapticPatterns", hapticPatterns);
    f("soundVolume", soundVolume);
    f("musicVolume", musicVolume);
    f("defaultMusicVolume", defaultMusicVolume);
}

void AudioManager::Awake() {
    // A second manager removes its whole game object and returns before it subscribes or runs
    // Init, so the first one's music and audio settings stay as they are.
    if (AudioManager* existing = instance.Get(); existing && existing != this) {
        Engine::Log::Error("AudioManager already exists, deleting this component", this);
        Engine::Object::Destroy(gameObject());
        return;
    }
    instance = this;
    // Usually a child of the application object, which is kept already; elsewhere its root is kept.
    Engine::World* w = world();
    if (gameObject()->scene() != &w->scenes.PersistentScene())
        w->scenes.DontDestroyOnLoad(transform()->root()->gameObject());
    sceneChangedHandle = w->scenes.activeSceneChanged.Add(
        [self = Engine::Ref<AudioManager>(this)](const Engine::SceneInfo& from, const Engine::SceneInfo& to) {
            if (self) self->OnActiveSceneChanged(from, to);
        });
    Init();
}

void AudioManager::OnEnable() {
    if (Engine::World* w = world()) cam = Engine::Camera::Main(*w);
}

void AudioManager::OnDestroy() {
    // A duplicate turned away in Awake still gets here, but its handle is 0 and it is not the
    // instance, so it changes nothing shared.
    if (Engine::World* w = world(); w && sceneChangedHandle) w->scenes.activeSceneChanged.Remove(sceneChangedHandle);
    sceneChangedHandle = 0;
    if (instance.Get() == this) instance = nullptr;
}

Engine::GameObject* AudioManager::SourcesHolder() {
    // Looked up by name first, so a repeated Init reuses the holder instead of making another.
    Engine::Transform* holder = transform()->Find(SOURCES_NAME);
    return holder ? holder->gameObject() : Engine::GameObject::CreateChild(transform(), SOURCES_NAME);
}

// Runs from Awake and again from OnSceneLoaded. The audio output is reset before PlayMusic, so the
// music starts on the new configuration.
void AudioManager::Init() {
    sourcesGO = SourcesHolder();

    Engine::World* w = world();
    auto& audio = w->Module<Engine::AudioWorld>();
    // Starts from the current configuration so that only the buffer size changes.
    Engine::AudioConfiguration configuration = audio.GetConfiguration();
    configuration.dspBufferSize =
        w->device.platform == IPHONE_PLATFORM ? IPHONE_DSP_BUFFER_SIZE : DESKTOP_DSP_BUFFER_SIZE;
    audio.Reset(configuration);

    ApplyHapticPatterns();
    PlayMusic();
}

void AudioManager::PlayMusic() {
    Engine::AudioSource* m = music.Get();
    if (!m || !m->clip()) return;
    // At creation the music source on a child object is not enabled yet: it starts with Start.
    if (m->isActiveAndEnabled())
        m->Play();
    else
        musicWaitsForStart = true;
}

void AudioManager::Start() {
    // The flag is cleared before the retry, so PlayMusic can set it again without being
    // overwritten.
    if (std::exchange(musicWaitsForStart, false)) PlayMusic();
}

void AudioManager::ApplyHapticPatterns() {
    if (!hapticPatterns) return;
    world()->Module<Engine::Haptics>().ApplyPatternSet(*hapticPatterns);
}

void AudioManager::ClearReferences() {
    audioSources.clear();
    timeAudioSources.clear();
    audioSources3D.clear();
    sourceEffectMap.clear();
}

void AudioManager::OnSceneLoaded(Engine::Scene&) {
    ClearReferences();
    Init();
}

float AudioManager::Now() const {
    Engine::World* w = world();
    return w ? w->time.unscaledTime : 0.0f;
}

// ---- effect sources ----------------------------------------------------------------------------
SoundEffect* AudioManager::EffectOf(const Engine::AudioSource* source) const {
    for (const SourceEffect& entry : sourceEffectMap)
        if (entry.source.Get() == source) return entry.effect.Get();
    return nullptr;
}

// A limit of 0 means no limit. Only sources that are playing and were last given this effect
// count: with a limit of 3, two of them give true and the third ends the search with false.
bool AudioManager::IsBelowConcurrentLimit(const SoundEffect& effect) const {
    if (effect.maxConcurrentSounds == 0) return true;
    int playing = 0;
    for (const SourceEffect& entry : sourceEffectMap) {
        const Engine::AudioSource* source = entry.source.Get();
        if (source && entry.effect.Get() == &effect && source->isPlaying())
            if (++playing >= effect.maxConcurrentSounds) return false;
    }
    return true;
}

Engine::AudioSource* AudioManager::GetOldestSource(const SoundEffect& effect) const {
    Engine::AudioSource* oldest = nullptr;
    for (const SourceEffect& entry : sourceEffectMap) {
        Engine::AudioSource* source = entry.source.Get();
        if (!source || entry.effect.Get() != &effect) continue;
        if (!source->isPlaying()) return source;
        if (!oldest || source->time() > oldest->time()) oldest = source;
    }
    return oldest;
}

// Stopped sources keep their pool place and map entry, so FreeSource can hand them out again.
void AudioManager::StopAllSourcesOfEffect(const SoundEffect& effect) {
    for (const SourceEffect& entry : sourceEffectMap) {
        Engine::AudioSource* source = entry.source.Get();
        if (source && entry.effect.Get() == &effect && source->isPlaying()) source->Stop();
    }
}

Engine::AudioSource* AudioManager::GetFreeAudioSource(SoundEffect& effect) {
    return FreeSource(audioSources, effect, false);
}
Engine::AudioSource* AudioManager::GetFreeAudioSource3D(SoundEffect& effect) {
    return FreeSource(audioSources3D, effect, true);
}
Engine::AudioSource* AudioManager::GetFreeTimeAudioSource(SoundEffect& effect) {
    return FreeSource(timeAudioSources, effect, false);
}

// Tries three sources in turn: the effect's own oldest one when a RestartOldest effect is at its
// limit, then the first idle one in the pool, then a new one that joins the pool. Effects with
// another limit mode get a source here even at their limit. The source is not started, so a second
// request made before the caller plays it can return the same one.
Engine::AudioSource* AudioManager::FreeSource(std::vector<Engine::Ref<Engine::AudioSource>>& pool, SoundEffect& effect,
                                              bool spatial) {
    // This source comes back as it is: possibly still playing, already mapped to the effect and
    // with the volume it was last given.
    if (effect.concurrentLimit == SoundEffect::ConcurrentLimit::RestartOldest && !IsBelowConcurrentLimit(effect))
        if (Engine::AudioSource* oldest = GetOldestSource(effect)) return oldest;
    Engine::AudioSource* free = nullptr;
    for (const auto& ref : pool)
        if (Engine::AudioSource* s = ref.Get(); s && !s->isPlaying()) {
            free = s;
            break;
        }
    if (!free) {
        free = AddPoolSource(spatial);
        if (!free) return nullptr;
        pool.emplace_back(free);
    }
    // The volume is written at hand-out, so a later change of soundVolume does not reach sources
    // already playing through this path.
    free->volume = soundVolume;
    Map(free, effect);
    return free;
}

// Each 3D source gets its own object because its position comes from the transform; the 2D ones
// have no position to keep apart and share the holder.
Engine::AudioSource* AudioManager::AddPoolSource(bool spatial) {
    Engine::AudioSource* source = nullptr;
    if (spatial) {
        Engine::GameObject* child = Engine::GameObject::CreateChild(transform(), SOURCE_3D_NAME);
        source = child->AddComponent<Engine::AudioSource>();
        source->spatialBlend = 1.0f;
    } else {
        if (!sourcesGO) sourcesGO = SourcesHolder();
        source = sourcesGO->AddComponent<Engine::AudioSource>();
    }
    source->playOnAwake = false;
    return source;
}

// Keeps one entry per source. A reused source has its effect replaced in place, which drops it
// from the old effect's count and leaves the map's order unchanged.
void AudioManager::Map(Engine::AudioSource* source, SoundEffect& effect) {
    for (SourceEffect& entry : sourceEffectMap)
        if (entry.source.Get() == source) {
            entry.effect = &effect;
            return;
        }
    sourceEffectMap.push_back({source, &effect});
}

// ---- music -------------------------------------------------------------------------------------
void AudioManager::RefreshMusicState() {
    Sounds* sounds = sfx.Get();
    if (!sounds) return;
    // Exact comparison works because the settings write exactly 0 or 1; a value in between, such
    // as 0.5, switches nothing.
    if (musicVolume == 0.0f)
        sounds->MusicOff();
    else if (musicVolume == 1.0f)
        sounds->MusicOn();
}

void AudioManager::CarSceneClip() {
    Engine::AudioSource* m = music.Get();
    if (!m) return;
    m->Stop();
    m->SetClip(carScene.Get());
    // A fixed level for this clip, independent of musicVolume; muting goes through
    // RefreshMusicState instead.
    m->volume = 0.8f;
    m->Play();
}

void AudioManager::GameSceneClipChange() {
    Engine::AudioSource* m = music.Get();
    if (!m) return;
    m->Stop();
    m->SetClip(gameScene.Get());
    m->volume = 0.5f;
    m->Play();
}

// Moves only the fade factor and leaves the source's own volume alone. With duration 2 and fade 1,
// a factor of 1 reaches 0 after 1 s, the clip changes at 2 s and the factor is back at 1 at 3 s.
void AudioManager::ChangeMusic(float duration, float fade, Engine::AudioClip* clip) {
    Engine::AudioSource* m = music.Get();
    if (!m || m->clip() == clip) return;
    Engine::Ref<AudioManager> self(this);
    stopMusicTween.Kill();
    stopMusicTween = FadeMusicFactor(self, 0.0f, fade);
    // Stops a change still waiting, so its older clip can't replace this one later.
    Engine::StopRoutine(changeMusicRoutine);
    changeMusicRoutine = Engine::StartRoutine(*this, ChangeMusicAfter(self, duration, fade, clip));
}

bool AudioManager::IsMusicMuted() const {
    // Approximately 0: relative tolerance 1e-6, absolute 8 × the smallest positive float.
    float a = musicVolume, b = 0.0f;
    // With b at 0 the relative part is a millionth of the volume itself, so it can never exceed
    // it. The absolute part is what lets a volume of exactly 0 pass the strict comparison below; a
    // volume of 1 gives 1 < 0.000001, which is false.
    float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

// ---- scene music -------------------------------------------------------------------------------
void AudioManager::OnActiveSceneChanged(const Engine::SceneInfo& from, const Engine::SceneInfo& to) {
    if (from == to) return;
    EnsureListener();
    ChooseSceneMusic(to.buildIndex);
}

void AudioManager::EnsureListener() {
    Engine::World* w = world();
    // Fetched again because the camera found earlier may have gone with its scene.
    cam = Engine::Camera::Main(*w);
    if (w->Module<Engine::AudioWorld>().activeListener() || !cam) return;
    // Without ears 3D sounds would be heard from the world origin: the main camera hears.
    cam->gameObject()->AddComponent<Engine::AudioListener>();
}

void AudioManager::ChooseSceneMusic(int buildIndex) {
    // A scene change stops every tween: a muffle cut short would leave the music muffled.
    if (Sounds* sounds = sfx.Get(); sounds && !sounds->sequence.IsActive()) {
        float cutoff = sounds->Parameter(Sounds::MUFFLE_FREQ, Sounds::OPEN_HZ);
        if (cutoff < Sounds::OPEN_HZ && sounds->mixer) sounds->mixer->SetFloat(Sounds::MUFFLE_FREQ, Sounds::OPEN_HZ);
    }
    // The intro keeps whatever plays.
    bool driving = buildIndex == carSceneIndex;
    // With the default indices, build index 1 picks carScene, 2 and above pick gameScene, and 0
    // leaves this null, which ends the method below. The driving test comes first, so
    // carSceneIndex wins even if it lies in the on-foot range.
    Engine::AudioClip* wanted = nullptr;
    if (driving)
        wanted = carScene.Get();
    else if (buildIndex >= firstGameSceneIndex)
        wanted = gameScene.Get();
    Engine::AudioSource* m = music.Get();
    if (!wanted || !m) return;
    // Going from one on-foot level to the next lets the clip play on without a restart, while a
    // source that has stopped is started again even with the right clip.
    if (m->clip() != wanted || !m->isPlaying()) {
        if (driving)
            CarSceneClip();
        else
            GameSceneClipChange();
    }
    Engine::Log::Info("Music: " + wanted->GetName() + (IsMusicMuted() ? " (muted)" : ""));
}

} // namespace OrrinAudio
