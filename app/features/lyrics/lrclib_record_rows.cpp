/*
 * Turns each record into a map of display-ready values, in the order given, with blank names left
 * out or replaced.
 */
#include "features/lyrics/lrclib_record_rows.h"

#include <cmath>

#include "core/l10n/tr.h"
#include "core/lyrics/lrclib_matching.h"
#include "core/lyrics/lyrics_text.h"
#include "core/utils/display_format.h"

namespace qlm {
namespace {

// Trimming serves only the test; a text that passes is returned with its own spaces.
std::optional<QString> nonBlank(const std::optional<QString>& text) {
  if (!text || lyrics_text::trimmed(*text).isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

QVariantList lrclibRecordRows(const QList<LrclibRecord>& records, double fileDurationSec) {
  QVariantList rows;
  for (const LrclibRecord& record : records) {
    QStringList about;
    for (const auto& part : {record.artistName, record.albumName})
      if (const auto shown = nonBlank(part)) about.append(*shown);
    // An unknown length on either side never fits, and a difference of exactly the tolerance still
    // does.
    const bool fits = record.duration && fileDurationSec > 0 &&
                      std::fabs(*record.duration - fileDurationSec) <= kDurationToleranceSec;
    // The length is rounded to whole seconds before it becomes milliseconds, so 200.6 s is
    // formatted as 201000 ms.
    rows.append(QVariantMap{
        {"title", nonBlank(record.trackName).value_or(QStringLiteral("\u2014"))},
        {"subtitle", about.join(QStringLiteral(" \u00B7 "))},
        {"duration", record.duration ? formatDurationMs(std::llround(*record.duration) * 1000) : QString()},
        {"durationFits", fits},
        {"badge", record.hasSynced() ? qlm::tr("Timed") : qlm::tr("Text only")}});
  }
  return rows;
}

}  // namespace qlm
