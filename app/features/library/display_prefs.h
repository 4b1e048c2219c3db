#pragma once
// Whether track rows show the duration and the play count ("show_duration", "show_play_count";
// an absent key means shown). Every change is stored at once.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <memory>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"

namespace qlm {

class DisplayPrefs : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Display preferences come from the provider container")
  Q_PROPERTY(bool duration READ duration WRITE setDuration NOTIFY stateChanged)
  Q_PROPERTY(bool playCount READ playCount WRITE setPlayCount NOTIFY stateChanged)

 public:
  explicit DisplayPrefs(std::shared_ptr<PreferenceStore> prefs);

  bool duration() const { return duration_; }
  bool playCount() const { return playCount_; }
  void setDuration(bool shown);
  void setPlayCount(bool shown);

 signals:
  void stateChanged();

 private:
  std::shared_ptr<PreferenceStore> prefs_;
  bool duration_;
  bool playCount_;
};

inline const Provider<DisplayPrefs> displayPrefsProvider{
    "displayPrefsProvider",
    [](ProviderContainer& c) { return std::make_shared<DisplayPrefs>(c.shared(sharedPreferencesProvider)); }};

}  // namespace qlm
