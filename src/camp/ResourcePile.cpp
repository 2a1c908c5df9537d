// Sections: the pile · the sign
#include "camp/ResourcePile.h"

#include "app/App.h"
#include "app/AppBase.h"
#include "app/Async.h"
#include "app/DatabaseConfig.h"
#include "app/ResourceConfig.h"
#include "app/ResourceLedger.h"
#include "app/SaveRecords.h"
#include "camp/ActionTime.h"
#include "gameplay/GameFeedback.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "publisher/Pallix.h"
#include "publisher/PallixConfig.h"
#include "ui/Button.h"
#include "ui/ScreenMargins.h"
#include "ui/UIManager.h"
#include "ui/UiTweenUtil.h"
#include "ui/WorldSpaceDialog.h"

#include <algorithm>
#include <cmath>

namespace Framework {
namespace {
constexpr float SIGN_FADE_TIME = 0.15f;

// Points at the save's own list, or is null while no save is loaded. Adding or erasing records
// invalidates iterators into it.
std::vector<ActionData>* Records() { return App::gameSaveData ? &App::gameSaveData->resourcePileData : nullptr; }

// Asked every frame: the placement's name is made once (it is too long for a string's own buffer).
bool Available() {
    static const std::string placement = PallixSpace::PallixConfig::AD_REWARDED_RESOURCE_PILE;
    return PallixSpace::Pallix::RewardedAvailable(placement);
}
} // namespace

// ---- the pile ------------------------------------------------------------------------------
void ResourcePile::Fields(Engine::FieldVisitor& f) {
    BuildingBehaviour::Fields(f);
    f("floatingInfoOrigin", floatingInfoOrigin);
    f.Required("resourceConfig", resourceConfig);
    f("resourceRewardAmount", resourceRewardAmount);
    f("model", model);
    f("respawnTime", respawnTime);
}

std::string ResourcePile::SkipRewardedAdTag() const { return PallixSpace::PallixConfig::AD_REWARDED_RESOURCE_PILE; }

// No dialog of its own: the base Init is not used.
void ResourcePile::Init() {}

// Only the record's presence counts, not its age: an expired cool-down still holds until Process
// has erased the record.
bool ResourcePile::Cooling() const {
    const std::vector<ActionData>* records = Records();
    return records && std::any_of(records->begin(), records->end(),
                                  [this](const ActionData& a) { return a.buildingId == Id; });
}

// A cooling pile stays hidden and does nothing but check its time. Otherwise the model follows the
// ad's availability, and the sign is held only while an ad is ready and the player is near.
void ResourcePile::Process() {
    std::vector<ActionData>* records = Records();
    if (!records) return;
    auto record = std::find_if(records->begin(), records->end(), [this](const ActionData& a) { return a.buildingId == Id; });
    if (record != records->end()) {
        if (model) model->SetActive(false);
        std::optional<Engine::DateTime> start = ActionTime::Parse(record->startTime);
        // An unreadable time would keep the pile away for good; it counts as elapsed.
        long elapsed = start ? static_cast<long>(std::trunc(Now().SecondsSince(*start))) : respawnTime + 1L;
        // Whole seconds are compared strictly: with respawnTime 300, an elapsed 300.9 is cut to
        // 300 and still waits, while 301 ends the cool-down. The unreadable case yields 301 and so
        // passes as well.
        if (elapsed > respawnTime) {
            // The erase invalidates record, so nothing may read it afterwards. The model returns
            // at the next Process, which finds no record.
            records->erase(record);
            App::SaveGame();
        }
        return;
    }
    bool available = Available();
    if (model) model->SetActive(available);
    if (available && PlayerInRange(interactDistance)) {
        // One sign is requested per approach; while floatingInfo is set, later calls leave it
        // alone. If no dialog is found, the next call tries again.
        if (!floatingInfo) {
            UIManager* ui = UIManager::Instance();
            auto* dialog = ui ? ui->GetDialog<WorldSpaceDialog>() : nullptr;
            if (dialog) floatingInfo = dialog->Show<ResourcePileFloatingInfos>(this);
        }
        return;
    }
    DetachFloatingInfo();
}

// Clearing the reference lets the next approach ask for a sign again. Without a sign this does
// nothing, so Process can call it freely.
void ResourcePile::DetachFloatingInfo() {
    if (ResourcePileFloatingInfos* sign = floatingInfo.Get()) sign->Detach();
    floatingInfo = nullptr;
}

void ResourcePile::FinishAction() {
    if (Cooling()) return; // a late second reward grants nothing
    // The record and the grant are both in place before the single SaveGame below, so a save
    // written there cannot hold one without the other. The cool-down starts even when no resource
    // is configured.
    if (std::vector<ActionData>* records = Records()) records->push_back(ActionData{Id, NowText(), false});
    ResourceConfig* config = resourceConfig.Get();
    if (config) ResourceLedger::Gain(config->key, resourceRewardAmount);
    App::SaveGame();
    DetachFloatingInfo();
    if (config) {
        // Position and key are copied into the delayed calls, which therefore never touch the pile
        // and may outlive it. The amount is already credited, and the flights carry none. They
        // start 0.05 s apart, the last at 0.35 s.
        Engine::Vector3 from = transform()->position();
        std::string key = config->key;
        for (int i = 0; i < FLIGHTS; ++i)
            Async::Delay(FLIGHT_STAGGER * i, [from, key] { GameFeedback::FlyToHud(from, key, FLIGHT_TIME, nullptr); });
    }
    // Hidden at once instead of at the next Process.
    if (model) model->SetActive(false);
}

// ---- the sign ------------------------------------------------------------------------------
void ResourcePileFloatingInfos::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f.Required("watchButton", watchButton);
    f.Required("canvasGroup", canvasGroup);
    f.Required("rewardAmount", rewardAmount);
    f.Required("resourceIcon", resourceIcon);
    f("rewardInfo", rewardInfo);
    f("errorInfo", errorInfo);
}

// The listener is added once and kept for the sign's whole life. It needs no rebinding in Setup
// because WatchAd looks up the attached pile at the time of the click.
void ResourcePileFloatingInfos::Awake() {
    if (clickBound || !watchButton) return;
    clickBound = true;
    Engine::Ref<ResourcePileFloatingInfos> self(this);
    watchButton->OnClick.Add([self] {
        if (self) self->WatchAd();
    });
}

// The pile is stored first because SetupRewardAd and ProcessPosition read it from attachedParent.
void ResourcePileFloatingInfos::Setup(ResourcePile* pile) {
    attachedParent = pile;
    // A fade-out left from the previous use would otherwise work against the fade-in below.
    detachTween.Kill();
    if (rewardAmount && pile) rewardAmount->SetText("+" + std::to_string(pile->ResourceRewardAmount()));
    if (resourceIcon && pile && pile->GetResourceConfig()) resourceIcon->SetSprite(pile->GetResourceConfig()->sprite.Get());
    if (Engine::CanvasGroup* group = canvasGroup.Get()) {
        group->SetAlpha(0.0f);
        UiTweenUtil::FadeGroup(*group, 1.0f, SIGN_FADE_TIME).SetEase(Engine::Ease::InSine);
    }
    SetupRewardAd();
    // Placed right away, so the sign does not wait for LateUpdate to leave its old position.
    ProcessPosition();
}

// Shows either the reward or the error notice, never both. When it returns early, the text and
// icon written by Setup stay.
void ResourcePileFloatingInfos::SetupRewardAd() {
    bool available = Available();
    if (rewardInfo) rewardInfo->SetActive(available);
    if (errorInfo) errorInfo->SetActive(!available);
    ResourcePile* pile = attachedParent.Get();
    if (!available || !pile || !pile->GetResourceConfig()) return;
    if (rewardAmount) rewardAmount->SetText("+" + std::to_string(pile->ResourceRewardAmount()));
    DatabaseConfig* db = AppBase::Database();
    if (!db || !resourceIcon) return;
    // The icon comes from the database entry with the same key; without a match the one already
    // set remains.
    for (const auto& config : db->resourcesConfigs)
        if (config && config->key == pile->GetResourceConfig()->key) {
            resourceIcon->SetSprite(config->sprite.Get());
            break;
        }
}

// The pile is captured at the click, because by the time the ad ends the sign may be detached or
// serve another pile.
void ResourcePileFloatingInfos::WatchAd() {
    if (!attachedParent) return;
    Engine::Ref<ResourcePileFloatingInfos> self(this);
    Engine::Ref<ResourcePile> pile(attachedParent.Get());
    PallixSpace::Pallix::ShowRewarded(PallixSpace::PallixConfig::AD_REWARDED_RESOURCE_PILE, [self, pile](bool rewarded) {
        // An ad that earned no reward leaves everything as it was: no grant, no cool-down, and the
        // sign stays.
        if (!rewarded) return;
        if (self) self->OnRewardWatched.Raise(true);
        // The grant goes to the pile the ad was played for, once, even if the sign moved on.
        if (pile) pile->FinishAction();
    });
}

// Clearing attachedParent first stops LateUpdate from following the pile and marks the sign as
// free for the check at the end of the fade.
void ResourcePileFloatingInfos::Detach() {
    attachedParent = nullptr;
    detachTween.Kill();
    Engine::CanvasGroup* group = canvasGroup.Get();
    // With nothing to fade, the sign is switched off immediately.
    if (!group) {
        gameObject()->SetActive(false);
        return;
    }
    Engine::Ref<ResourcePileFloatingInfos> self(this);
    // If a pile takes the sign during the 0.15 s fade, attachedParent is set again and the sign
    // stays active. The tween is kept so that Setup can kill it.
    detachTween = UiTweenUtil::FadeGroup(*group, 0.0f, SIGN_FADE_TIME).OnComplete([self] {
        if (self && !self->attachedParent) self->gameObject()->SetActive(false);
    });
}

void ResourcePileFloatingInfos::LateUpdate() {
    if (attachedParent) ProcessPosition();
}

void ResourcePileFloatingInfos::ProcessPosition() {
    ResourcePile* pile = attachedParent.Get();
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform());
    Engine::RectTransform* canvas = UiTweenUtil::EnclosingCanvasRect(*this);
    if (!pile || !rect || !canvas) return;
    // Without a dedicated origin the sign sits over the pile's own position.
    Engine::Transform* origin = pile->FloatingInfoOrigin() ? pile->FloatingInfoOrigin() : pile->transform();
    ScreenMargins{}.PlaceOver(*canvas, *rect, origin->position());
}

} // namespace Framework
