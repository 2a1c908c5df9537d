// AdMediationSdk — sections: set-up · loads and fill · showing · banner · frame · presentation.
#include "platform/sdk/AdMediationSdk.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/OverlayUi.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProceduralSprite.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Engine {
using OverlayUi::AddText;
using OverlayUi::MakeSprite;
using OverlayUi::Place;

namespace {

// Names go into networkPlacement, for example "HouseAds-rewarded". The final return covers a value
// outside the enumerators, so every path yields a string.
const char* KindName(AdMediationSdk::AdKind kind) {
    switch (kind) {
    case AdMediationSdk::AdKind::Interstitial:
        return "interstitial";
    case AdMediationSdk::AdKind::Rewarded:
        return "rewarded";
    case AdMediationSdk::AdKind::Banner:
        return "banner";
    }
    return "ad";
}

// One network is the least that Fill can work with, since it draws an index between 0 and size() -
// 1.
std::vector<MediatedNetworkInfo> DefaultNetworks() { return {{"HouseAds", "1.0.0", "1.0.0"}}; }

HouseAdCreative DefaultCreative() {
    HouseAdCreative c;
    c.identifier = "house-scrapwood";
    c.title = "Scrapwood";
    c.body = "Chop, loot, rebuild the truck!";
    return c;
}

// The close button of the full-screen panel.
class HouseAdCloseButton final : public Component, public IPointerClickHandler {
public:
    // Set by EnsureOverlay right after the component is added; a click before that does nothing.
    AdMediationSdk* sdk = nullptr; // the module outlives every object of its world
    void OnPointerClick(PointerEventData&) override {
        // Ends the ad during the click, but the hidden notification is queued and reaches the game
        // in a later BeforeUpdate.
        if (sdk) sdk->CloseFullscreen();
    }
};

} // namespace

// The sprites of the panel, shared by every overlay object and kept for the world's life.
struct AdMediationSdkSprites {
    // Images of the overlay hold raw pointers to these, so the sprites must not be replaced while
    // the overlay exists.
    std::unique_ptr<ProceduralSprite> panel, pill, circle;
};


// ---- set-up --------------------------------------------------------------------------------
// Configured with the defaults at once, so the networks and creatives are never empty.
AdMediationSdk::AdMediationSdk(World& w) : world(w) { Configure(AdSdkOptions{}); }
// Defined here rather than in the header because the unique_ptr to AdMediationSdkSprites needs the
// complete type to delete it.
AdMediationSdk::~AdMediationSdk() = default;

// Takes a copy of the options and brings it into the ranges the rest of the class relies on. It
// leaves slots, banners and due times already set alone; a load in flight keeps its due time but
// is filled by the settings in force when it completes.
void AdMediationSdk::Configure(const AdSdkOptions& options) {
    settings = options;
    settings.fillRate = std::clamp(settings.fillRate, 0.0f, 1.0f);
    settings.loadLatencySeconds = std::max(0.0f, settings.loadLatencySeconds);
    settings.adDurationSeconds = std::max(0.0f, settings.adDurationSeconds);
    // At least one second between refreshes; with 0 a visible banner would be due, and earn, at
    // every frame.
    settings.bannerRefreshSeconds = std::max(1.0f, settings.bannerRefreshSeconds);
    if (!IsAdFailureMode(settings.failureMode)) {
        Log::Warning("Ad SDK: unknown failureMode \"" + settings.failureMode + "\", using \"none\"");
        settings.failureMode = "none";
    }
    // Fill and the presentation code index these lists modulo or up to their size, so both must
    // hold at least one entry.
    if (settings.networks.empty()) settings.networks = DefaultNetworks();
    if (settings.creatives.empty()) settings.creatives.push_back(DefaultCreative());
    // Reseeding restarts the fill sequence, so the same seed and the same order of loads give the
    // same results. The creative rotation is not restarted.
    random.seed(static_cast<std::uint32_t>(settings.seed));
}

void AdMediationSdk::SetSdkKey(const std::string& key) { sdkKey = key; }

void AdMediationSdk::InitializeSdk() {
    // Repeated calls are ignored both while waiting and once initialised, so OnSdkInitialized is
    // raised once.
    if (initialized || initializing) return;
    initializing = true;
    // Even with no delay the flag changes only in OnPhase, so IsInitialized stays false until the
    // next BeforeUpdate.
    initDueAt = Now() + (settings.completeAtOnce ? 0.0 : settings.initDelaySeconds);
}

void AdMediationSdk::SetHasUserConsent(bool value) { consent = value; }

std::vector<MediatedNetworkInfo> AdMediationSdk::GetAvailableMediatedNetworks() const { return settings.networks; }

// The single clock for all due times here. It is real time, so changing the game's time scale does
// not stretch a load or a countdown.
double AdMediationSdk::Now() const { return world.time.realtimeSinceStartup; }

// Meant for the two full-screen kinds only: Banner would fall through to the interstitials map.
// Banners keep their own state in `banners`.
std::map<std::string, AdMediationSdk::Slot>& AdMediationSdk::Slots(AdKind kind) {
    return kind == AdKind::Rewarded ? rewardeds : interstitials;
}
const std::map<std::string, AdMediationSdk::Slot>& AdMediationSdk::Slots(AdKind kind) const {
    return kind == AdKind::Rewarded ? rewardeds : interstitials;
}

// Counts loads that really started. Calls ignored because the slot was loading or ready are left
// out, as are a banner's own retries and refreshes. The enum value is the array index, so a new
// kind needs a larger loadCounts.
int AdMediationSdk::loadRequests(AdKind kind) const { return loadCounts[static_cast<int>(kind)]; }

// ---- loads and fill ------------------------------------------------------------------------
void AdMediationSdk::LoadInterstitial(const std::string& adUnit) { Load(AdKind::Interstitial, adUnit); }
void AdMediationSdk::LoadRewardedAd(const std::string& adUnit) { Load(AdKind::Rewarded, adUnit); }

// Uses find rather than operator[] so that asking about an unknown ad unit adds no slot.
bool AdMediationSdk::IsReady(AdKind kind, const std::string& adUnit) const {
    const auto& slots = Slots(kind);
    auto it = slots.find(adUnit);
    return it != slots.end() && it->second.ready;
}
bool AdMediationSdk::IsInterstitialReady(const std::string& adUnit) const {
    return IsReady(AdKind::Interstitial, adUnit);
}
bool AdMediationSdk::IsRewardedAdReady(const std::string& adUnit) const { return IsReady(AdKind::Rewarded, adUnit); }

// Only records the request and its due time; OnPhase later passes the slot to CompleteLoad. A slot
// moves from idle to loading to ready, and Show takes it back to idle, so at most one ad per unit
// and kind is held.
void AdMediationSdk::Load(AdKind kind, const std::string& adUnit) {
    Slot& slot = Slots(kind)[adUnit];
    // Ignored without a notification: a caller waiting for one gets it from the load already
    // running, or should look at IsReady.
    if (slot.loading || slot.ready) return;
    ++loadCounts[static_cast<int>(kind)];
    slot.loading = true;
    slot.loadDueAt = Now() + (settings.completeAtOnce ? 0.0 : settings.loadLatencySeconds);
}

// Decides whether a load succeeds, and writes info on success or error on failure; the other
// argument stays as it was. Full-screen loads and banners share it, along with its random
// generator and creative rotation, so the order of loads affects which results and creatives each
// one gets.
bool AdMediationSdk::Fill(AdInfo& info, AdErrorInfo& error, AdKind kind, const std::string& adUnit) {
    const std::vector<MediatedNetworkInfo>& networks = settings.networks;
    auto total = settings.completeAtOnce
                     ? std::int64_t{0}
                     : static_cast<std::int64_t>(std::llround(settings.loadLatencySeconds * 1000.0));
    // Checked when the load completes, not when it was requested. A load started before
    // initialisation can still fill if the SDK is ready by its due time.
    bool notReady = !initialized;
    bool forcedFailure = settings.failureMode == "alwaysFail";
    std::uniform_real_distribution<float> roll(0.0f, 1.0f);
    // The short circuit matters for repeatable runs: a load that is bound to fail draws no random
    // number and leaves the sequence where it was.
    bool filled = !notReady && !forcedFailure && roll(random) < settings.fillRate;
    // Picks which network supplies the ad; this second draw happens only for a filled load.
    std::size_t filler = filled ? std::uniform_int_distribution<std::size_t>(0, networks.size() - 1)(random) : 0;

    AdWaterfallInfo waterfall;
    waterfall.name = settings.waterfallName;
    waterfall.latencyMillis = total;
    // The latency is split evenly in whole milliseconds and the remainder dropped: 1000 ms over 3
    // networks gives 333 each, while the waterfall's own total stays 1000.
    std::int64_t share = networks.empty() ? 0 : total / static_cast<std::int64_t>(networks.size());
    for (std::size_t i = 0; i < networks.size(); ++i) {
        AdNetworkResponse r;
        r.networkName = networks[i].name;
        // Tells the story of a waterfall tried in list order. With three networks and filler 1,
        // the first failed, the second loaded and the third was not attempted. Without a fill,
        // every network is reported as failed.
        if (filled && i > filler) {
            r.loadState = AdLoadState::AdLoadNotAttempted;
        } else if (filled && i == filler) {
            r.loadState = AdLoadState::AdLoaded;
            r.latencyMillis = share;
        } else {
            r.loadState = AdLoadState::FailedToLoad;
            r.latencyMillis = share;
            r.hasError = true;
            r.error = {AdErrorCode::NoFill, "No fill"};
        }
        waterfall.networkResponses.push_back(std::move(r));
    }
    // The waterfall is moved into whichever result is returned, so it must not be read after this
    // branch.
    if (!filled) {
        error.waterfallInfo = std::move(waterfall);
        if (notReady)
            error.error = {AdErrorCode::AdLoadFailed, "The SDK is not initialised"};
        else if (forcedFailure)
            error.error = {AdErrorCode::AdLoadFailed, "Load failed (failure mode alwaysFail)"};
        else
            error.error = {AdErrorCode::NoFill, "No fill"};
        return false;
    }
    // Creatives rotate with each fill: with two creatives, serials 0, 1, 2 give the first, the
    // second, the first. The serial is advanced here, so it already points past the creative just
    // used.
    const HouseAdCreative& creative = settings.creatives[creativeSerial++ % settings.creatives.size()];
    info = AdInfo{};
    info.adUnitIdentifier = adUnit;
    info.networkName = networks[filler].name;
    info.networkPlacement = networks[filler].name + "-" + KindName(kind);
    info.revenue = kind == AdKind::Banner ? settings.bannerRevenuePerAd : settings.revenuePerAd;
    info.creativeIdentifier = creative.identifier;
    info.waterfallInfo = std::move(waterfall);
    return true;
}

// Changes the slot before raising the event, so a handler sees the final state and can call Show,
// or Load again after a failure. The slot reference survives handlers that load new ad units,
// because inserting into a std::map does not move its entries.
void AdMediationSdk::CompleteLoad(AdKind kind, const std::string& adUnit, Slot& slot) {
    slot.loading = false;
    AdInfo info;
    AdErrorInfo error;
    if (Fill(info, error, kind, adUnit)) {
        slot.ready = true;
        slot.info = info;
        if (kind == AdKind::Rewarded)
            OnRewardedLoaded.Raise(adUnit, info);
        else
            OnInterstitialLoaded.Raise(adUnit, info);
    } else {
        // A failed full-screen load is not retried here; the game has to request another one.
        slot.ready = false;
        if (kind == AdKind::Rewarded)
            OnRewardedLoadFailed.Raise(adUnit, error);
        else
            OnInterstitialLoadFailed.Raise(adUnit, error);
    }
}

// ---- showing -------------------------------------------------------------------------------
void AdMediationSdk::ShowInterstitial(const std::string& adUnit, const std::string& placement) {
    Show(AdKind::Interstitial, adUnit, placement);
}
void AdMediationSdk::ShowRewardedAd(const std::string& adUnit, const std::string& placement) {
    Show(AdKind::Rewarded, adUnit, placement);
}

// Starts a full-screen ad or queues a display failure. Either way the caller hears nothing before
// this returns; the notifications wait in `pending` for BeforeUpdate.
void AdMediationSdk::Show(AdKind kind, const std::string& adUnit, const std::string& placement) {
    // Builds the failure notification with copies of everything it needs, since it runs after Show
    // and its arguments are gone.
    auto fail = [this, kind, adUnit](AdErrorCode code, std::string message, AdInfo info) {
        AdErrorInfo error;
        error.error = {code, std::move(message)};
        error.waterfallInfo = info.waterfallInfo;
        pending.push_back([this, kind, adUnit, error, info] {
            if (kind == AdKind::Rewarded)
                OnRewardedDisplayFailed.Raise(adUnit, error, info);
            else
                OnInterstitialDisplayFailed.Raise(adUnit, error, info);
        });
    };
    auto& slots = Slots(kind);
    auto it = slots.find(adUnit);
    // For a unit that was never requested this is an empty AdInfo; the unit and placement are
    // filled in below so that failure handlers can still tell which call failed.
    AdInfo info = it != slots.end() ? it->second.info : AdInfo{};
    info.adUnitIdentifier = adUnit;
    info.placement = placement;
    // Tested before the slot is touched, so an ad refused because another is on screen stays ready
    // for a later call.
    if (showing.active) return fail(AdErrorCode::AdDisplayFailed, "Another full-screen ad is showing", info);
    if (it == slots.end() || !it->second.ready)
        return fail(AdErrorCode::FullscreenAdNotReady, "No ad is ready for this ad unit", info);
    // The ad is used up from here on, even if the display then fails. The game can load the next
    // one while this one is showing.
    it->second.ready = false;
    if (settings.failureMode == "failToDisplay")
        return fail(AdErrorCode::AdDisplayFailed, "Display failed (failure mode failToDisplay)", info);

    showing = Showing{};
    showing.active = true;
    showing.kind = kind;
    showing.adUnit = adUnit;
    showing.info = info;
    showing.endsAt = Now() + (settings.completeAtOnce ? 0.0 : settings.adDurationSeconds);
    // Must come after `showing` is filled in, because the panel's countdown text is computed from
    // it.
    if (!settings.completeAtOnce) ShowPanel();
    // Queued as one entry so that the displayed notification comes directly before the revenue
    // one.
    pending.push_back([this, kind, adUnit, info] {
        if (kind == AdKind::Rewarded) {
            OnRewardedDisplayed.Raise(adUnit, info);
            OnRewardedRevenuePaid.Raise(adUnit, info);
        } else {
            OnInterstitialDisplayed.Raise(adUnit, info);
            OnInterstitialRevenuePaid.Raise(adUnit, info);
        }
    });
}

// Zero also after the countdown has finished, although the ad may still be on screen waiting for
// the close button.
float AdMediationSdk::countdownRemaining() const {
    if (!showing.active || showing.rewarded) return 0.0f;
    return static_cast<float>(std::max(0.0, showing.endsAt - Now()));
}

void AdMediationSdk::FinishCountdown() {
    // Set before the event so that OnPhase cannot pay the reward twice. The flag is set for
    // interstitials too; there it only marks the end of the countdown.
    showing.rewarded = true; // the ad has been watched to its end
    if (showing.kind == AdKind::Rewarded) OnRewardedRewardReceived.Raise(showing.adUnit, AdReward{}, showing.info);
}

void AdMediationSdk::CloseFullscreen() {
    // Harmless when nothing is showing, so a second click on the close button has no effect.
    if (!showing.active) return;
    EndFullscreen(false);
}

// Common end for a closed and a played-out ad. It pays no reward itself; that happened in
// FinishCountdown, or not at all if the ad was closed early.
void AdMediationSdk::EndFullscreen(bool deliverNow) {
    // Copied and cleared before any handler runs, so a hidden handler can show the next ad without
    // being refused or having its state wiped.
    Showing ended = showing;
    showing = Showing{};
    HidePanel();
    auto hidden = [this, ended] {
        if (ended.kind == AdKind::Rewarded)
            OnRewardedHidden.Raise(ended.adUnit, ended.info);
        else
            OnInterstitialHidden.Raise(ended.adUnit, ended.info);
    };
    // OnPhase delivers at once because it already runs at the start of a frame; a call from
    // elsewhere waits for the next pass over `pending`.
    if (deliverNow)
        hidden();
    else
        pending.push_back(hidden);
}

// ---- banner --------------------------------------------------------------------------------
void AdMediationSdk::CreateBanner(const std::string& adUnit, BannerPosition) {
    // Keeps an existing entry, so a background colour set before creation survives and calling
    // this twice resets nothing.
    Banner& b = banners[adUnit];
    b.created = true;
}

void AdMediationSdk::SetBannerBackgroundColor(const std::string& adUnit, const Color& color) {
    // May add an entry for a unit not created yet; ShowBanner tests `created` so that such an
    // entry is not taken for a real banner.
    banners[adUnit].background = color;
    if (bannerStrip)
        if (auto* image = bannerStrip->GetComponent<Image>()) image->color = color;
}

void AdMediationSdk::ShowBanner(const std::string& adUnit) {
    auto it = banners.find(adUnit);
    if (it == banners.end() || !it->second.created) {
        Log::Warning("Ad SDK: ShowBanner before CreateBanner for ad unit \"" + adUnit + "\"");
        return;
    }
    Banner& b = it->second;
    // Remembered even while the load is running: PumpBanner reads it on completion to decide
    // whether to draw the strip.
    b.wanted = true;
    // A banner loaded earlier is shown again at once without a new load. It reports revenue again,
    // and its refresh interval starts over from now.
    if (b.loaded) {
        ShowBannerStrip(true);
        AdInfo info = b.info;
        pending.push_back([this, adUnit, info] { OnBannerRevenuePaid.Raise(adUnit, info); });
        b.dueAt = Now() + settings.bannerRefreshSeconds;
    } else if (!b.loading) {
        ++loadCounts[static_cast<int>(AdKind::Banner)];
        b.loading = true;
        b.dueAt = Now() + (settings.completeAtOnce ? 0.0 : settings.loadLatencySeconds);
    }
}

void AdMediationSdk::HideBanner(const std::string& adUnit) {
    auto it = banners.find(adUnit);
    if (it == banners.end()) return;
    // Stops refreshes and retries, but keeps the loaded ad for the next ShowBanner. A load in
    // flight still completes, without being drawn.
    it->second.wanted = false;
    ShowBannerStrip(false);
}

bool AdMediationSdk::bannerVisible() const { return bannerStrip && bannerStrip->activeSelf(); }

// Completes first loads, retries failed ones and refreshes visible banners, all driven by dueAt. A
// hidden, loaded banner matches neither branch and stays idle until ShowBanner sets a new due
// time.
void AdMediationSdk::PumpBanner(double now) {
    for (auto& [unit, b] : banners) {
        if (now < b.dueAt) continue;
        if (b.loading) {
            b.loading = false;
            AdInfo info;
            AdErrorInfo error;
            if (Fill(info, error, AdKind::Banner, unit)) {
                b.loaded = true;
                info.placement = "banner";
                b.info = info;
                OnBannerLoaded.Raise(unit, info);
                // Read after the event, so a handler that hides the banner prevents both the
                // drawing and the revenue.
                if (b.wanted) {
                    ShowBannerStrip(true);
                    OnBannerRevenuePaid.Raise(unit, info);
                }
            } else {
                OnBannerLoadFailed.Raise(unit, error);
                // Also read after the event: hiding the banner from the failure handler ends the
                // retries. While it is wanted, the next try comes one refresh interval later.
                b.loading = b.wanted; // banners retry by themselves
            }
            b.dueAt = now + settings.bannerRefreshSeconds;
        } else if (b.loaded && b.wanted) {
            // A refresh: the next creative earns again.
            AdInfo info;
            AdErrorInfo error;
            // On success the old ad is replaced and earns without another OnBannerLoaded. On
            // failure the previous ad stays on screen and the next attempt waits a full interval.
            if (Fill(info, error, AdKind::Banner, unit)) {
                info.placement = "banner";
                b.info = info;
                ShowBannerStrip(true);
                OnBannerRevenuePaid.Raise(unit, info);
            } else {
                OnBannerLoadFailed.Raise(unit, error);
            }
            b.dueAt = now + settings.bannerRefreshSeconds;
        }
    }
}

// ---- frame ---------------------------------------------------------------------------------
void AdMediationSdk::OnPhase(FramePhase phase) {
    // Everything timed in this class happens here, once per frame, in a fixed order:
    // initialisation, queued notifications, full-screen loads, banners, then the running ad.
    // Initialising first lets a load due in the same frame fill.
    if (phase != FramePhase::BeforeUpdate) return;
    // Read once so that all due times in this pass are compared with the same moment.
    double now = Now();
    if (initializing && now >= initDueAt) {
        initializing = false;
        initialized = true;
        OnSdkInitialized.Raise();
    }
    // Notifications queued by calls of the previous frame; handlers may queue more for the next.
    if (!pending.empty()) {
        std::vector<std::function<void()>> run;
        // Handlers may push to `pending`; swapping it out first keeps this loop from walking a
        // vector that reallocates under it.
        run.swap(pending);
        for (auto& f : run)
            f();
    }
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
        auto& slots = Slots(kind);
        for (auto it = slots.begin(); it != slots.end(); ++it)
            if (it->second.loading && now >= it->second.loadDueAt) CompleteLoad(kind, it->first, it->second);
    }
    PumpBanner(now);
    if (showing.active) {
        if (!showing.rewarded && now >= showing.endsAt) FinishCountdown();
        // The ad is tested again because the reward handler may have closed it. Outside
        // completeAtOnce a watched ad stays up until the close button is used.
        if (showing.active && showing.rewarded && settings.completeAtOnce) EndFullscreen(true);
        UpdateCountdownText();
    }
}

// ---- presentation --------------------------------------------------------------------------
void AdMediationSdk::EnsureOverlay() {
    // Builds the canvas once, on first drawing. Panel and strip are created hidden and later only
    // switched on and off.
    if (root) return;
    if (!sprites) {
        sprites = std::make_unique<AdMediationSdkSprites>();
        sprites->panel = MakeSprite(ProceduralSprite::Shape::RoundedRect, 28);
        sprites->pill = MakeSprite(ProceduralSprite::Shape::RoundedRect, 44);
        sprites->circle = MakeSprite(ProceduralSprite::Shape::Circle, 0);
    }
    GameObject* go = OverlayUi::CreateCanvas(world, "[AdSdk]", OVERLAY_SORTING_ORDER);
    root = go;

    // Banner: a strip along the bottom edge.
    GameObject* strip = CreateUiChild(go->transform, "Banner");
    Place(strip, {0, 0}, {1, 0}, {0, 0}, {0, 84}, {0.5f, 0});
    auto* stripImage = strip->AddComponent<Image>();
    stripImage->color = {1, 1, 1, 1};
    GameObject* badge = CreateUiChild(strip->transform, "Badge");
    Place(badge, {0, 0.5f}, {0, 0.5f}, {12, 0}, {52, 30}, {0, 0.5f});
    auto* badgeImage = badge->AddComponent<Image>();
    badgeImage->sprite = sprites->pill.get();
    badgeImage->type = Image::Type::Sliced;
    badgeImage->color = {0.95f, 0.75f, 0.2f, 1};
    GameObject* badgeLabel = CreateUiChild(badge->transform, "Label");
    Place(badgeLabel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    AddText(badgeLabel, 18, TextAnchor::MiddleCenter, {0.15f, 0.1f, 0.05f, 1})->text = "Ad";
    GameObject* stripText = CreateUiChild(strip->transform, "Text");
    Place(stripText, {0, 0}, {1, 1}, {36, 0}, {-96, 0});
    bannerText = AddText(stripText, 22, TextAnchor::MiddleCenter, {0.12f, 0.1f, 0.08f, 1});
    bannerStrip = strip;
    // Hidden until ShowBannerStrip turns it on, so bannerVisible does not report a strip that was
    // merely built.
    strip->SetActive(false);

    // Full-screen ad: a dimmed screen that takes every pointer, a card, the countdown, a close button.
    GameObject* full = CreateUiChild(go->transform, "Fullscreen");
    Place(full, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    full->AddComponent<Image>()->color = {0.06f, 0.05f, 0.05f, 0.93f};
    GameObject* card = CreateUiChild(full->transform, "Card");
    Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {440, 520});
    auto* cardImage = card->AddComponent<Image>();
    cardImage->sprite = sprites->panel.get();
    cardImage->type = Image::Type::Sliced;
    // The card, button image and countdown let pointers through to the dimmed background, which
    // takes them without acting. "PLAY NOW" therefore does nothing, and only the close button
    // responds.
    cardImage->raycastTarget = false;
    GameObject* title = CreateUiChild(card->transform, "Title");
    Place(title, {0, 1}, {1, 1}, {0, -70}, {-40, 90}, {0.5f, 1});
    panelTitle = AddText(title, 46, TextAnchor::MiddleCenter, {1, 1, 1, 1});
    panelTitle->outline = true;
    GameObject* body = CreateUiChild(card->transform, "Body");
    Place(body, {0, 0.5f}, {1, 0.5f}, {0, 0}, {-60, 160});
    panelBody = AddText(body, 28, TextAnchor::MiddleCenter, {1, 1, 1, 1});
    GameObject* cta = CreateUiChild(card->transform, "CallToAction");
    Place(cta, {0.5f, 0}, {0.5f, 0}, {0, 50}, {260, 72}, {0.5f, 0});
    auto* ctaImage = cta->AddComponent<Image>();
    ctaImage->sprite = sprites->pill.get();
    ctaImage->type = Image::Type::Sliced;
    ctaImage->color = {1, 1, 1, 1};
    ctaImage->raycastTarget = false;
    GameObject* ctaLabel = CreateUiChild(cta->transform, "Label");
    Place(ctaLabel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    AddText(ctaLabel, 28, TextAnchor::MiddleCenter, {0.2f, 0.15f, 0.1f, 1})->text = "PLAY NOW";

    // Wide enough for its longest text, "Ad · done", on one line.
    GameObject* countdown = CreateUiChild(full->transform, "Countdown");
    Place(countdown, {0, 1}, {0, 1}, {20, -24}, {164, 52}, {0, 1});
    auto* countdownImage = countdown->AddComponent<Image>();
    countdownImage->sprite = sprites->pill.get();
    countdownImage->type = Image::Type::Sliced;
    countdownImage->color = {0, 0, 0, 0.6f};
    countdownImage->raycastTarget = false;
    GameObject* countdownLabel = CreateUiChild(countdown->transform, "Label");
    Place(countdownLabel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    countdownText = AddText(countdownLabel, 26, TextAnchor::MiddleCenter, {1, 1, 1, 1});
    countdownText->horizontalOverflow = HorizontalWrapMode::Overflow;

    GameObject* close = CreateUiChild(full->transform, "Close");
    Place(close, {1, 1}, {1, 1}, {-20, -20}, {64, 64}, {1, 1});
    auto* closeImage = close->AddComponent<Image>();
    closeImage->sprite = sprites->circle.get();
    closeImage->color = {1, 1, 1, 0.9f};
    // Connects the click to this module; without it the button would be drawn but could not end
    // the ad.
    close->AddComponent<HouseAdCloseButton>()->sdk = this;
    GameObject* closeLabel = CreateUiChild(close->transform, "Label");
    Place(closeLabel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    AddText(closeLabel, 30, TextAnchor::MiddleCenter, {0.1f, 0.08f, 0.06f, 1})->text = "X";
    panel = full;
    full->SetActive(false);
}

void AdMediationSdk::ShowPanel() {
    EnsureOverlay();
    if (!panel) return;
    // Fill has already advanced the serial, so this steps back one to the latest filled creative.
    // With serial 3 and two creatives, (3 + 2 - 1) % 2 is 0, the index Fill got from 2 % 2. Adding
    // the size first avoids unsigned wrap-around at serial 0.
    const HouseAdCreative& c =
        settings.creatives[(creativeSerial + settings.creatives.size() - 1) % settings.creatives.size()];
    if (auto* card = panel->transform->Find("Card"))
        if (auto* image = card->gameObject()->GetComponent<Image>()) image->color = c.color;
    if (panelTitle) panelTitle->text = c.title;
    if (panelBody) panelBody->text = c.body;
    // No countdown shows -1, so the next update is certain to write the text, even if the last ad
    // ended on the same number.
    shownCountdown = -1;
    UpdateCountdownText();
    panel->SetActive(true);
}

void AdMediationSdk::HidePanel() {
    if (panel) panel->SetActive(false);
}

void AdMediationSdk::UpdateCountdownText() {
    if (!countdownText || !showing.active) return;
    // Rounded up, so 4.2 seconds left reads 5, and "done" appears only when the countdown has
    // really reached 0.
    int seconds = static_cast<int>(std::ceil(countdownRemaining()));
    // Called every frame while an ad shows; the text is touched only when the whole second
    // changes.
    if (seconds == shownCountdown) return;
    shownCountdown = seconds;
    // After the countdown the ad has been watched: only the close button is left to use.
    countdownText->text = seconds > 0 ? "Ad \xC2\xB7 " + std::to_string(seconds) : std::string("Ad \xC2\xB7 done");
}

void AdMediationSdk::ShowBannerStrip(bool visible) {
    // Nothing is drawn in this mode, so bannerVisible can be false while banners still load and
    // earn.
    if (settings.completeAtOnce) return;
    // Only showing builds the overlay; hiding a banner that was never drawn ends at the next
    // check.
    if (visible) EnsureOverlay();
    if (!bannerStrip) return;
    if (visible && bannerText) {
        const HouseAdCreative& c = settings.creatives[creativeSerial % settings.creatives.size()];
        // In place: the text keeps its buffer from one refresh to the next.
        bannerText->text.assign(c.title).append("  \xC2\xB7  ").append(c.body);
    }
    // All units share one strip. It takes the colour of the first created banner in map order,
    // that is, by ad unit name.
    for (auto& [unit, b] : banners)
        if (b.created) {
            if (auto* image = bannerStrip->GetComponent<Image>()) image->color = b.background;
            break;
        }
    bannerStrip->SetActive(visible);
}

GameObject* AdMediationSdk::overlay() const { return root.Get(); }

} // namespace Engine
