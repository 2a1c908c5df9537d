#include "app/Resource.h"

#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdint>

namespace Framework {

void ResourceInfo::Fields(Engine::FieldVisitor& f) {
    f("Key", Key);
    // Read wide, so a stored amount outside the valid range (edited, or written before amounts
    // stopped wrapping) is read as the nearest valid one rather than refused.
    std::int64_t stored = Amount;
    f("Amount", stored);
    if (stored == Amount) return; // a save, or a valid amount read
    Amount = AddAmount(0, stored);
    if (Amount != stored)
        Engine::Log::Warning(Engine::Format("The stored amount of {0} ({1}) is outside 0..{2}; it is read as {3}", Key,
                                            stored, MAX_RESOURCE_AMOUNT, Amount));
}

int AddAmount(int amount, long long change) {
    long long sum = static_cast<long long>(amount) + change;
    return static_cast<int>(std::clamp<long long>(sum, 0, MAX_RESOURCE_AMOUNT));
}

Resource::Resource(std::string k) : key(std::move(k)) {}

void Resource::Add(int num) {
    amount = AddAmount(amount, num);
    if (num != 0) Engine::Log::Info(Engine::Format("Gained <color=yellow>{0}</color> {1}", num, key));
    OnAmountChanged.Raise(amount, num);
}

bool Resource::TrySpend(int num) {
    if (!CanAfford(num)) {
        Engine::Log::Error(Engine::Format("Can't afford {0}", num));
        return false;
    }
    amount = AddAmount(amount, -static_cast<long long>(num));
    Engine::Log::Info(Engine::Format("Spent <color=red>{0}</color> {1}", num, key));
    OnAmountChanged.Raise(amount, -num);
    return true;
}

} // namespace Framework
