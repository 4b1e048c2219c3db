#pragma once
// How the cloud browser orders a folder: files by name or by size, ascending or descending,
// stored under "cloud_sort_field" ("name" or "size") and "cloud_sort_ascending" as soon as the
// user chooses. One controller for the whole run (cloudSortProvider). UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>
#include <memory>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"
#include "shared/widgets/menu_entry.h"

namespace qlm {

struct CloudSort {
  bool bySize = false;
  bool ascending = true;
  bool operator==(const CloudSort&) const = default;
};

class CloudSortController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The cloud sort comes from the provider container")
  Q_PROPERTY(bool bySize READ bySize NOTIFY stateChanged)
  Q_PROPERTY(bool ascending READ ascending NOTIFY stateChanged)

 public:
  static constexpr const char* fieldKey = "cloud_sort_field";
  static constexpr const char* ascendingKey = "cloud_sort_ascending";

  /// Reads the stored choice: by size only when the field is "size"; ascending when absent.
  explicit CloudSortController(std::shared_ptr<PreferenceStore> prefs);

  const CloudSort& state() const { return state_; }
  bool bySize() const { return state_.bySize; }
  bool ascending() const { return state_.ascending; }

  void setBySize(bool bySize);
  void setAscending(bool ascending);

  /// The sort menu: "Name" ("name"), "Size" ("size"), a divider, "Ascending" ("ascending") and
  /// "Descending" ("descending"), the current choices ticked.
  Q_INVOKABLE QList<qlm::MenuEntry> menuEntries() const;
  /// Applies a chosen menu value; anything else (a dismissed menu) changes nothing.
  Q_INVOKABLE void choose(const QVariant& value);

 signals:
  void stateChanged();

 private:
  void replace(CloudSort next);

  std::shared_ptr<PreferenceStore> prefs_;
  CloudSort state_;
};

inline const Provider<CloudSortController> cloudSortProvider{
    "cloudSortProvider", [](ProviderContainer& c) {
      return std::make_shared<CloudSortController>(c.shared(sharedPreferencesProvider));
    }};

}  // namespace qlm
