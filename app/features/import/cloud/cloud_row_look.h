#pragma once
// What one row of the cloud browser shows for an entry, its download item and whether the
// library already holds a file of that name: the kind of row (which picks the trailing mark) and
// the subtitle, and the short forms of folder names in the crumbs. Pure functions; UI thread.

#include <QString>
#include <optional>

#include "features/import/cloud/cloud_models.h"

namespace qlm {

struct CloudDownloadItem;

/// In the order the rules are tried: the first that fits an entry applies.
enum class CloudRowKind {
  folder,       ///< "Folder", chevron
  waiting,      ///< queued, or downloading without progress: "Downloading", indeterminate spinner
  downloading,  ///< "Downloading 42%", spinner filled to the progress
  failed,       ///< "Tap to retry" in orange, replay mark
  inLibrary,    ///< in the library by name, or finished: "In library", check mark
  available,    ///< the size (or the extension), download arrow
};

/// `item` may be null (no download of this file).
CloudRowKind cloudRowKind(const CloudEntry& entry, const CloudDownloadItem* item, bool inLibrary);

/// The row's subtitle. `progress` is used for `downloading`; `localeName` ("de", "pt_BR",
/// "zh_CN") picks the percentage's format, and Chinese and Japanese put no blank before it.
QString cloudRowSubtitle(const CloudEntry& entry, CloudRowKind kind, std::optional<double> progress,
                         const QString& localeName);

/// A crumb's label: names of more than 26 characters (as the reader counts them) become their
/// first 12, "…" and their last 12.
QString shortCrumb(const QString& name);

}  // namespace qlm
