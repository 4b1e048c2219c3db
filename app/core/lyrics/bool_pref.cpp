#include "core/lyrics/bool_pref.h"

#include "core/prefs/preference_write.h"

namespace qlm {

BoolPref::BoolPref(std::shared_ptr<PreferenceStore> store, QString key, QObject* parent)
    : QObject(parent),
      store_(std::move(store)),
      key_(std::move(key)),
      value_(store_->getBool(key_).value_or(false)) {}

void BoolPref::set(bool value) {
  // The store updates its copy in memory at once; the file follows.
  writePreferenceInBackground(*store_, key_, value);
  if (value_ == value) return;
  value_ = value;
  emit valueChanged(value_);
}

}  // namespace qlm
