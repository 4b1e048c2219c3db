#pragma once
// The recent searches that the search field of a track list offers: newest first, at most 8, no
// two equal without regard to case; stored under "recent_searches" with every change.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>
#include <memory>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"

namespace qlm {

class RecentSearches : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Recent searches come from the provider container")
  Q_PROPERTY(QStringList entries READ entries NOTIFY stateChanged)

 public:
  static constexpr int kMaxEntries = 8;
  static constexpr const char* kKey = "recent_searches";

  explicit RecentSearches(std::shared_ptr<PreferenceStore> prefs);

  const QStringList& entries() const { return entries_; }
  /// Puts the trimmed query first (as typed), dropping an entry equal to it without regard to case.
  Q_INVOKABLE void remember(const QString& query);
  /// Removes the entries exactly equal to `entry`.
  Q_INVOKABLE void forget(const QString& entry);
  Q_INVOKABLE void clear();

 signals:
  void stateChanged();

 private:
  void replace(QStringList next);

  std::shared_ptr<PreferenceStore> prefs_;
  QStringList entries_;
};

inline const Provider<RecentSearches> recentSearchesProvider{
    "recentSearchesProvider", [](ProviderContainer& c) {
      return std::make_shared<RecentSearches>(c.shared(sharedPreferencesProvider));
    }};

}  // namespace qlm
