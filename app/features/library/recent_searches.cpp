/*
 * Holds the search list in memory, read from the preferences once at construction. Each change
 * builds a new list and passes it to replace, which starts the write and then tells watchers.
 */
#include "features/library/recent_searches.h"

#include "core/prefs/preference_write.h"

namespace qlm {

RecentSearches::RecentSearches(std::shared_ptr<PreferenceStore> prefs)
    : prefs_(std::move(prefs)),
      entries_(prefs_->getStringList(QString::fromLatin1(kKey)).value_or(QStringList{})) {}

void RecentSearches::remember(const QString& query) {
  const QString trimmed = query.trimmed();
  if (trimmed.isEmpty()) return;
  const QString lowered = trimmed.toLower();
  QStringList next{trimmed};
  for (const QString& e : entries_) {
    // With 8 entries, a new query pushes out the oldest, while repeating one of them keeps all 8.
    if (next.size() == kMaxEntries) break;
    if (e.toLower() != lowered) next.append(e);
  }
  replace(std::move(next));
}

void RecentSearches::forget(const QString& entry) {
  QStringList next = entries_;
  next.removeAll(entry);
  replace(std::move(next));
}

void RecentSearches::clear() { replace({}); }

void RecentSearches::replace(QStringList next) {
  writePreferenceInBackground(*prefs_, QString::fromLatin1(kKey), next);
  // Remembering the newest search again is written but signals nothing.
  if (next == entries_) return;
  entries_ = std::move(next);
  emit stateChanged();
}

}  // namespace qlm
