#include "features/library/preference_write.h"

#include <QDebug>

namespace qlm {

namespace {

QCoro::Task<> writeQuietly(PreferenceStore& store, QString key, PrefValue value) {
  try {
    co_await store.set(key, std::move(value));
  } catch (const std::exception& e) {
    qWarning().noquote() << "prefs: could not store" << key << ":" << e.what();
  }
}

}  // namespace

void writePreferenceInBackground(PreferenceStore& store, const QString& key, PrefValue value) {
  writeQuietly(store, key, std::move(value));
}

}  // namespace qlm
