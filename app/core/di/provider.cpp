/*
 * Keeps type-erased values keyed by provider address, with the order of their first storing and a
 * list of the providers whose factories are running.
 */
#include "core/di/provider.h"

#include <algorithm>

namespace qlm {

ProviderContainer::~ProviderContainer() {
  for (auto it = creationOrder_.rbegin(); it != creationOrder_.rend(); ++it) values_.erase(*it);
}

std::shared_ptr<void> ProviderContainer::find(const ProviderBase* p) const {
  auto it = values_.find(p);
  return it == values_.end() ? nullptr : it->second;
}

void ProviderContainer::put(const ProviderBase* p, std::shared_ptr<void> value) {
  // A factory's value is stored after the values it read, so they stand earlier here and are
  // released later; replacing a value keeps its old place.
  if (!values_.count(p)) creationOrder_.push_back(p);
  values_[p] = std::move(value);
}

void ProviderContainer::beginCreating(const ProviderBase* p) {
  if (std::find(creating_.begin(), creating_.end(), p) != creating_.end())
    throw ProviderMissing(std::string(p->name()) + " depends on itself");
  creating_.push_back(p);
}

void ProviderContainer::endCreating(const ProviderBase* p) {
  creating_.erase(std::remove(creating_.begin(), creating_.end(), p), creating_.end());
}

}  // namespace qlm
