// The resource ledger's two views of one resource: the live counter `Resource` (held by the
// application, observed by the interface) and the stored pair `ResourceInfo` (inside the
// progress record). Every gain or cost changes both by the same number and then stores the
// game record (see App::GetResource).
#pragma once

#include "platform/core/Event.h"

#include <string>

namespace Engine {
class FieldVisitor;
}

namespace Framework {

// Amounts live in 0..MAX_RESOURCE_AMOUNT: a change past either end stops there instead of
// wrapping round (a grant near the top would turn a fortune negative).
inline constexpr int MAX_RESOURCE_AMOUNT = 2147483647;
int AddAmount(int amount, long long change);

struct ResourceInfo {
    std::string Key;
    int Amount = 0;
    void Fields(Engine::FieldVisitor& f);
};

class Resource {
public:
    explicit Resource(std::string key);

    const std::string& Key() const { return key; }
    int Amount() const { return amount; }

    // (new amount, signed change); raised by every Add, also for 0, and by a successful spend.
    Engine::Event<int, int> OnAmountChanged;

    // Adds `num` (any sign); logs the gain when it is not 0.
    void Add(int num);
    // Takes `num` when the amount allows it; false (and an error line) otherwise.
    bool TrySpend(int num);
    bool CanAfford(int num) const { return static_cast<long long>(amount) - num >= 0; }

    std::string ToString() const { return std::to_string(amount); }
    operator int() const { return amount; }

private:
    std::string key;
    int amount = 0;
};

} // namespace Framework
