/*
 * Holds the named sound effects and moves two exposed mixer parameters, music volume and muffle
 * frequency, over time. The public calls go through TweenParameter, which builds a tween that
 * reads and writes the mixer by parameter name. Music changes share one stored tween and the
 * muffle has its own sequence, so the two can run side by side.
 */
#include "audio/Sounds.h"

#include "audio/SoundEffect.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

namespace OrrinAudio {

void Sounds::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("mixer", mixer);
    f("testSound", testSound);
    f("buttonClick", buttonClick);
    f("cantClick", cantClick);
    f("popUp", popUp);
    f("toolInfoPopUp", toolInfoPopUp);
    f("hitWood", hitWood);
    f("hitPlastic", hitPlastic);
    f("hitMetal", hitMetal);
    f("hitTree", hitTree);
    f("destroyWood", destroyWood);
    f("destroyPlastic", destroyPlastic);
    f("destroyMetal", destroyMetal);
    f("destroyTree", destroyTree);
    f("upgrade", upgrade);
    f("upgradeCompleted", upgradeCompleted);
    f("lootTouch", lootTouch);
    f("lootDropSpawn", lootDropSpawn);
    f("lootCounter", lootCounter);
    f("whoosh", whoosh);
}

// The value starts as the fallback and stays so unless the mixer overwrites it.
float Sounds::Parameter(const char* name, float fallback) const {
    float value = fallback;
    if (const Engine::AudioMixer* m = mixer.Get()) m->GetFloat(name, value);
    return value;
}

Engine::Tween Sounds::TweenParameter(const char* name, float target, float duration) {
    // The lambdas capture this copy, not the Sounds object, and test it on each call because the
    // mixer can die while the tween runs. They keep `name` as a bare pointer, so it must outlive
    // the tween; the class constants do.
    Engine::Ref<Engine::AudioMixer> m = mixer;
    if (!m) {
        Engine::Log::Warning("Sounds " + AssetPath() + " has no mixer; can't set " + name);
        return {};
    }
    if (!Engine::TweenManager::Default()) {
        // No tween module (tools, bare tests): go straight to the value.
        m->SetFloat(name, target);
        return {};
    }
    // The target is the fallback, so a parameter that can't be read starts at its goal and does
    // not move.
    float start = Parameter(name, target);
    return Engine::Tween::To(
               [m, name, start] {
                   float v = start;
                   if (m) m->GetFloat(name, v);
                   return v;
               },
               [m, name](float v) {
                   if (m) m->SetFloat(name, v);
               },
               target, duration)
        .SetTarget(m.Get());
}

void Sounds::MoveMusicVolume(float db, float seconds, bool realTime) {
    // The old tween goes first; otherwise two tweens would write the same parameter.
    musicVolumeTween.Kill();
    musicVolumeTween = TweenParameter(MUSIC_VOLUME, db, seconds);
    if (realTime) musicVolumeTween.SetUpdate(true);
}

void Sounds::MusicOn() { MoveMusicVolume(MUSIC_ON_DB, MUSIC_SWITCH_SECONDS, true); }
void Sounds::MusicOff() { MoveMusicVolume(MUSIC_OFF_DB, MUSIC_SWITCH_SECONDS, true); }
void Sounds::AdjustMusicVolumeUp() { MoveMusicVolume(MUSIC_ON_DB, MUSIC_ADJUST_SECONDS, false); }
void Sounds::AdjustMusicVolumeDown() { MoveMusicVolume(MUSIC_LOWERED_DB, MUSIC_ADJUST_SECONDS, false); }

void Sounds::CinematicMuffle() {
    if (!mixer) {
        Engine::Log::Warning("Sounds " + AssetPath() + " has no mixer; can't muffle");
        return;
    }
    sequence.Kill();
    sequence = Engine::Sequence::Create();
    // The whole course takes 0.25 + 4 + 5 = 9.25 s.
    sequence.Append(TweenParameter(MUFFLE_FREQ, MUFFLED_HZ, 0.25f))
        .AppendInterval(4.0f)
        .Append(TweenParameter(MUFFLE_FREQ, OPEN_HZ, 5.0f))
        .SetTarget(mixer.Get());
}

void Sounds::CinematicUnMuffle() {
    // A muffle sequence left running would go on writing the frequency against this tween.
    sequence.Kill();
    TweenParameter(MUFFLE_FREQ, OPEN_HZ, 0.25f).SetUpdate(true);
}

} // namespace OrrinAudio
