#pragma once
// A token store in memory: the stand-in for the keyring in tests of the cloud code. Entries live
// as long as the object. `failWrites` and `failRemoves` make the store refuse, as a locked or
// broken keyring does.

#include <QMap>

#include "core/utils/task.h"
#include "features/import/cloud/oauth/token_store.h"

namespace qlm {

class MemoryTokenStore final : public TokenStore {
 public:
  QMap<QString, QString> entries;
  bool failWrites = false;
  bool failRemoves = false;

  Task<std::optional<QString>> read(QString key) override {
    if (!entries.contains(key)) co_return std::nullopt;
    co_return entries.value(key);
  }
  Task<> write(QString key, QString value) override {
    if (failWrites) throw TokenStoreError("token store: write failed: refused");
    entries.insert(key, value);
    co_return;
  }
  Task<> remove(QString key) override {
    if (failRemoves) throw TokenStoreError("token store: delete failed: refused");
    entries.remove(key);
    co_return;
  }
};

}  // namespace qlm
