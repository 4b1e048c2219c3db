#pragma once
// EngineSetting: one sound setting that lives in a real preference and is handed to the engines
// (the volume, the playback speed). The value is held to its range both when it is read from the
// preference file and on every change; changes reach the file through the preference writer, which
// gathers a slider's many steps into one write. Subclasses send the value to the player service.
// UI thread only; the subclasses live in the provider container.

#include <QObject>

#include "core/prefs/preference_store.h"
#include "core/prefs/prefs_writer.h"

namespace qlm {

class EngineSetting : public QObject {
  Q_OBJECT
 public:
  struct Definition {
    const char* key;
    double fallback;  ///< the value when the key is absent; also the engines' own start value
    double min;
    double max;
  };

  double value() const { return value_; }

 signals:
  void changed();

 protected:
  /// Reads the stored value; `store` is read here only, `writer` must outlive this object.
  EngineSetting(const Definition& definition, const PreferenceStore& store, PrefsWriter& writer);
  /// Holds `value` to the range, keeps it, queues it for the preference file and notifies when it
  /// changed. Returns the kept value.
  double keep(double value);
  /// Whether start-up must send the stored value: the engines start at the fallback.
  bool differsFromEngineStart() const { return value_ != definition_.fallback; }

 private:
  Definition definition_;
  PrefsWriter& writer_;
  double value_;
};

}  // namespace qlm
