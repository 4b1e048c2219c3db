#pragma once
// CrossfadeSeconds: the crossfade setting, 0 to 12 whole seconds (0 = off), kept in the integer
// preference "crossfade_seconds" (absent means 0). Changes are written at once, not gathered by the
// preference writer. UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"

namespace qlm {

class CrossfadeSeconds : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("read from the provider container")
  Q_PROPERTY(int seconds READ seconds WRITE set NOTIFY secondsChanged)
 public:
  static constexpr int kMaxSeconds = 12;
  static constexpr const char* kKey = "crossfade_seconds";

  /// Reads the setting from `store`, which must outlive this object.
  explicit CrossfadeSeconds(PreferenceStore& store);

  int seconds() const { return seconds_; }
  /// Clamps to 0..12, writes the preference and notifies.
  Q_INVOKABLE void set(int seconds);

 signals:
  void secondsChanged();

 private:
  PreferenceStore& store_;
  int seconds_;
};

/// "Off" for 0 or less, else "<n> sec", translated.
QString formatCrossfade(int seconds);

inline const Provider<CrossfadeSeconds> crossfadeSecondsProvider{
    "crossfadeSecondsProvider", [](ProviderContainer& c) {
      return std::make_shared<CrossfadeSeconds>(c.read(sharedPreferencesProvider));
    }};

}  // namespace qlm
