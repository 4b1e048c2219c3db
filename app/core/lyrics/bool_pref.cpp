/*
 * Mirrors one stored boolean: the constructor reads it, and set starts a detached write, then
 * updates the value and signals without waiting for the file.
 */
#include "core/lyrics/bool_pref.h"

#include <qcoro/qcorotask.h>

#include "core/prefs/preference_store.h"
#include "core/prefs/prefs_log.h"
#include "core/utils/detached_task.h"

namespace qlm {
namespace {

// The parameters are copies, so the write can outlive the BoolPref. Failures are caught here
// because no caller awaits the task.
QCoro::Task<> store(std::shared_ptr<PreferenceStore> prefs, QString key, bool value) {
  try {
    co_await prefs->setBool(key, value);
  } catch (const std::exception& e) {
    qCWarning(prefsLog).noquote() << "prefs: could not store" << key << ":" << e.what();
  }
}

}  // namespace

BoolPref::BoolPref(std::shared_ptr<PreferenceStore> store, QString key, QObject* parent)
    : QObject(parent),
      store_(std::move(store)),
      key_(std::move(key)),
      value_(store_->getBool(key_).value_or(false)) {}

void BoolPref::set(bool value) {
  // The store updates its copy in memory at once; the file follows.
  runDetached(store(store_, key_, value), QStringLiteral("prefs"));
  // Only the signal is skipped for an equal value; the write above has already been started.
  if (value_ == value) return;
  value_ = value;
  emit valueChanged(value_);
}

}  // namespace qlm
