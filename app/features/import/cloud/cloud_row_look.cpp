#include "features/import/cloud/cloud_row_look.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>
#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <memory>

#include "core/l10n/tr.h"
#include "core/utils/display_format.h"
#include "core/utils/file_names.h"
#include "features/import/cloud/cloud_download_item.h"

namespace qlm {

CloudRowKind cloudRowKind(const CloudEntry& entry, const CloudDownloadItem* item, bool inLibrary) {
  if (entry.isFolder) return CloudRowKind::folder;
  const auto phase = item ? std::optional(item->phase) : std::nullopt;
  if (phase == CloudDownloadPhase::queued) return CloudRowKind::waiting;
  if (phase == CloudDownloadPhase::downloading)
    return item->progress ? CloudRowKind::downloading : CloudRowKind::waiting;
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
      return qlm::tr("Downloading") + gap + formatCloudPercent(progress.value_or(0), localeName);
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

QString formatCloudPercent(double fraction, const QString& localeName) {
  // Making a formatter reads the locale's data: keep one per locale.
  static QHash<QString, std::shared_ptr<icu::NumberFormat>> formats;
  std::shared_ptr<icu::NumberFormat>& format = formats[localeName];
  if (!format) {
    UErrorCode status = U_ZERO_ERROR;
    format.reset(
        icu::NumberFormat::createPercentInstance(icu::Locale(localeName.toUtf8().constData()), status));
    if (U_FAILURE(status)) format.reset();
  }
  const double shown = std::clamp(fraction, 0.0, 1.0);
  if (!format) return QString::number(qRound(shown * 100)) + QLatin1Char('%');
  icu::UnicodeString text;
  format->format(shown, text);
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString shortCrumb(const QString& name) {
  constexpr int longest = 26;
  constexpr int kept = 12;
  QList<int> starts;  // where each user-perceived character begins
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
  for (qsizetype at = 0; at >= 0 && at < name.size(); at = finder.toNextBoundary()) starts.append(int(at));
  if (starts.size() <= longest) return name;
  return name.left(starts[kept]) + QStringLiteral("…") + name.mid(starts[starts.size() - kept]);
}

}  // namespace qlm
