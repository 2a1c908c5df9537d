// The ledger rule for one cost or gain: it changes the live counter and the first saved entry of
// the key by the same number. The caller stores the game record.
#pragma once

#include <string>

namespace Framework::ResourceLedger {

// Live amount of `key`; 0 (and the ledger's error line) for an unknown key.
int Amount(const std::string& key);
// TrySpend on the live counter and the same amount off the saved entry; false when the
// counter could not pay (the saved entry is then left alone).
bool Spend(const std::string& key, int amount);
// Add on the live counter and to the saved entry.
void Gain(const std::string& key, int amount);

} // namespace Framework::ResourceLedger
