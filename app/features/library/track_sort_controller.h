#pragma once
// The sort choice of one kind of track list, stored under the kind's two preference keys as soon
// as the user chooses. `trackSortProvider` holds one controller per kind.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>
#include <array>
#include <memory>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"
#include "features/library/sort_choice.h"
#include "shared/widgets/menu_entry.h"

namespace qlm {

class TrackSortController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Sort controllers come from the provider container")
  Q_PROPERTY(int field READ fieldIndex NOTIFY stateChanged)
  Q_PROPERTY(bool ascending READ ascending WRITE setAscending NOTIFY stateChanged)
  /// The fields this kind offers, as their indices, in menu order.
  Q_PROPERTY(QVariantList offeredFields READ offeredFields CONSTANT)

 public:
  TrackSortController(TrackListKind kind, std::shared_ptr<PreferenceStore> prefs);

  SortChoice state() const { return state_; }
  TrackListKind kind() const { return kind_; }
  int fieldIndex() const { return static_cast<int>(state_.field); }
  bool ascending() const { return state_.ascending; }
  QVariantList offeredFields() const;

  /// Ignored for a field the kind does not offer; keeps the direction.
  void setField(SortField field);
  Q_INVOKABLE void setFieldIndex(int field) { setField(static_cast<SortField>(field)); }
  void setAscending(bool ascending);

  /// The sort menu: one checked-or-not item per offered field (value "field:<index>"), a divider
  /// when there was a field, then "Ascending" and "Descending" (values "ascending", "descending").
  Q_INVOKABLE QList<qlm::MenuEntry> menuEntries() const;
  /// Applies a chosen menu value; anything else (a dismissed menu) changes nothing.
  Q_INVOKABLE void choose(const QVariant& value);

 signals:
  void stateChanged();

 private:
  void replace(SortChoice next);

  TrackListKind kind_;
  std::shared_ptr<PreferenceStore> prefs_;
  SortChoice state_;
};

/// The family of sort controllers, one per kind, made on first use.
class TrackSortControllers {
 public:
  explicit TrackSortControllers(std::shared_ptr<PreferenceStore> prefs) : prefs_(std::move(prefs)) {}
  TrackSortController& of(TrackListKind kind);

 private:
  std::shared_ptr<PreferenceStore> prefs_;
  std::array<std::unique_ptr<TrackSortController>, 7> controllers_;
};

inline const Provider<TrackSortControllers> trackSortProvider{
    "trackSortProvider", [](ProviderContainer& c) {
      return std::make_shared<TrackSortControllers>(c.shared(sharedPreferencesProvider));
    }};

}  // namespace qlm
