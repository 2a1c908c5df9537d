// The wrecked vehicle the player rebuilds: parts are placed one resource at a time from the
// vehicle dialog (paid at placement, saved in GameSaveData.objectiveResources); with every part
// complete the dialog's assemble button starts a timed assembly, whose claim shows the finished
// model, records bikeCompleted and opens the coming-soon dialog.
#pragma once

#include "app/Resource.h"
#include "camp/BuildingBehaviour.h"
#include "platform/core/Event.h"

#include <functional>
#include <vector>

namespace Engine {
class Mesh;
class MeshFilter;
class Sprite;
} // namespace Engine

namespace Framework {

class BikePartConfig;
class ResourceConfig;

class VehicleBehaviour : public BuildingBehaviour {
public:
    static constexpr const char* DIALOG = "Framework.VehicleDialog";
    static constexpr float BOUNCE_DELAY = 0.5f; // seconds from a placement to its row's bounce

    std::vector<Engine::Ref<BikePartConfig>> requiredItems; // the parts, in display order
    int ConstructionTime = 0;                               // seconds of the assembly
    Engine::Ref<Engine::Sprite> bikeSprite;                 // notification and claim picture
    Engine::Ref<Engine::Mesh> completedModel;
    Engine::Ref<Engine::MeshFilter> meshFiler; // receives completedModel

    Engine::Event<ResourceConfig*> OnResourcesPlaced; // once per part that received units
    Engine::Event<> OnAssembleCompleted;              // the finished vehicle was claimed

    const std::vector<Engine::Ref<BikePartConfig>>& RequiredItems() const { return requiredItems; }
    Engine::Sprite* BikeSprite() const { return bikeSprite.Get(); }
    // The placed units (GameSaveData.objectiveResources itself); empty before Init.
    std::vector<ResourceInfo>& CollectedResources();
    // Placed units of a part key (0 when none).
    int Placed(const std::string& key);
    bool Constructed() const { return constructed; }
    bool Assembled() const { return assembled; }
    // The attached assembly record (inside GameSaveData.bikeConstructData), or null.
    ActionData* BikeConstructAction() const;

    std::string_view ActionDialog() const override { return DIALOG; }

    void Init() override;
    void Process() override;
    void StartAction() override;
    // Every part complete and no assembly attached.
    bool CanPerformAction() override;
    void CompleteProgress() override;
    void FinishAction() override;

    // Mean over the parts of placed / required; exactly 1 only when every part is complete.
    float ItemCollectionProgress();
    bool HaveResourcesToPlace(const std::string& key);
    // Places what the player holds of the part (up to what it still needs), pays for it and
    // flies the units from the HUD to the vehicle; onCompleted runs when the flights end.
    void PlaceResources(const std::string& key, Engine::Action onCompleted);
    void ProcessActionDialogState();

    void Fields(Engine::FieldVisitor& f) override;

private:
    void ShowCompletedModel();

    bool constructed = false;
    bool assembled = false;
    bool attached = false;
};

} // namespace Framework
