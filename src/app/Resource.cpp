#include "app/Resource.h"

#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Framework {

void ResourceInfo::Fields(Engine::FieldVisitor& f) {
    f("Key", Key);
    f("Amount", Amount);
}

Resource::Resource(std::string k) : key(std::move(k)) {}

void Resource::Add(int num) {
    amount += num;
    if (num != 0) Engine::Log::Info(Engine::Format("Gained <color=yellow>{0}</color> {1}", num, key));
    OnAmountChanged.Raise(amount, num);
}

bool Resource::TrySpend(int num) {
    if (amount - num < 0) {
        Engine::Log::Error(Engine::Format("Can't afford {0}", num));
        return false;
    }
    amount -= num;
    Engine::Log::Info(Engine::Format("Spent <color=red>{0}</color> {1}", num, key));
    OnAmountChanged.Raise(amount, -num);
    return true;
}

} // namespace Framework
