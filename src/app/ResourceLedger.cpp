/*
 * Applies a cost or gain to the live counter and to the saved entry, clamping the saved amount to
 * the valid range.
 */
#include "app/ResourceLedger.h"

#include "app/App.h"

namespace Framework::ResourceLedger {
namespace {
ResourceInfo* SavedEntry(const std::string& key) {
    if (!App::gameSaveData) return nullptr;
    for (ResourceInfo& info : App::gameSaveData->resources)
        if (info.Key == key) return &info;
    return nullptr;
}
} // namespace

int Amount(const std::string& key) {
    Resource* r = App::GetResource(key);
    return r ? r->Amount() : 0;
}

bool Spend(const std::string& key, int amount) {
    Resource* r = App::GetResource(key);
    // The live counter alone decides. If it can pay 5 while the saved entry holds 3, the entry
    // stops at 0.
    if (!r || !r->TrySpend(amount)) return false;
    if (ResourceInfo* info = SavedEntry(key)) info->Amount = AddAmount(info->Amount, -static_cast<long long>(amount));
    return true;
}

void Gain(const std::string& key, int amount) {
    // The two halves are independent: without a live counter, an existing saved entry still
    // changes.
    if (Resource* r = App::GetResource(key)) r->Add(amount);
    if (ResourceInfo* info = SavedEntry(key)) info->Amount = AddAmount(info->Amount, amount);
}

} // namespace Framework::ResourceLedger
