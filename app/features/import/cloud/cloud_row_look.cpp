/*
 * Turns an entry, its download and the library check into a row kind, then that kind into a
 * subtitle, and shortens long folder names. The kind is decided first and handed to the subtitle,
 * so the wording follows that one decision. No state is kept between calls.
 */
#include "features/import/cloud/cloud_row_look.h"

#include <QTextBoundaryFinder>

#include "core/l10n/percent_text.h"
#include "core/l10n/tr.h"
#include "core/utils/display_format.h"
#include "core/utils/file_names.h"
#include "features/import/cloud/cloud_download_item.h"

namespace qlm {

CloudRowKind cloudRowKind(const CloudEntry& entry, const CloudDownloadItem* item, bool inLibrary) {
  if (entry.isFolder) return CloudRowKind::folder;
  // A missing download becomes an empty optional, which equals none of the phases, so such a file
  // can only end as in library or available.
  const auto phase = item ? std::optional(item->phase) : std::nullopt;
  if (phase == CloudDownloadPhase::queued) return CloudRowKind::waiting;
  if (phase == CloudDownloadPhase::downloading)
    return item->progress ? CloudRowKind::downloading : CloudRowKind::waiting;
  // Tested before the library check, so a failed download still offers the retry when the library
  // holds a file of that name.
  if (phase == CloudDownloadPhase::failed) return CloudRowKind::failed;
  if (inLibrary || phase == CloudDownloadPhase::finished) return CloudRowKind::inLibrary;
  return CloudRowKind::available;
}

namespace {

bool writesPercentWithoutBlank(const QString& localeName) {
  return localeName.startsWith(QLatin1String("zh")) || localeName.startsWith(QLatin1String("ja"));
}

}  // namespace

QString cloudRowSubtitle(const CloudEntry& entry, CloudRowKind kind, std::optional<double> progress,
                         const QString& localeName) {
  switch (kind) {
    case CloudRowKind::folder:
      return qlm::tr("Folder");
    case CloudRowKind::waiting:
      return qlm::tr("Downloading");
    case CloudRowKind::downloading: {
      const QString gap = writesPercentWithoutBlank(localeName) ? QString() : QStringLiteral(" ");
      return qlm::tr("Downloading") + gap + percentText(progress.value_or(0), localeName);
    }
    case CloudRowKind::failed:
      return qlm::tr("Tap to retry");
    case CloudRowKind::inLibrary:
      return qlm::tr("In library");
    case CloudRowKind::available:
      break;
  }
  if (entry.size >= 1) return formatBytes(entry.size);
  return splitExtension(entry.name).second.mid(1).toUpper();
}

QString shortCrumb(const QString& name) {
  constexpr int longest = 26;
  constexpr int kept = 12;
  QList<int> starts;  // where each user-perceived character begins
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
  // The boundary at the end of the text fails the size test, so starts holds one position per
  // character.
  for (qsizetype at = 0; at >= 0 && at < name.size(); at = finder.toNextBoundary()) starts.append(int(at));
  if (starts.size() <= longest) return name;
  // With 30 characters, starts[12] is where the 13th begins and starts[18] where the 19th does, so
  // 1 to 12 and 19 to 30 stay. Cutting at these positions keeps an emoji or a combined accent
  // whole.
  return name.left(starts[kept]) + QStringLiteral("…") + name.mid(starts[starts.size() - kept]);
}

}  // namespace qlm
