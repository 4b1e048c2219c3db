/*
 * Appends time-stamped lines to a text file that is opened and closed again for each line. The
 * constructor prepares the disk and open moves that onto a worker; a write that cannot open the
 * file drops its line.
 */
#include "features/import/phone_link/transfer_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <ctime>

#include "core/net/net_io_pool.h"
#include "core/utils/log_text.h"
#include "core/utils/worker_task.h"

namespace qlm {

TransferLog::TransferLog(QString file) : file_(std::move(file)) {
  const QFileInfo info(file_);
  // The size is tested here alone, so a log may grow past the limit while its link runs.
  if (info.exists() && info.size() > maxBytes) QFile::remove(file_);
  QDir().mkpath(info.absolutePath());
}

Task<std::shared_ptr<TransferLog>> TransferLog::open(QString file) {
  Task<std::shared_ptr<TransferLog>> opening =
      runOnWorker(netIoPool(), [file = std::move(file)] { return std::make_shared<TransferLog>(file); });
  co_return co_await opening;
}

QString TransferLog::timeText(qint64 epochMicros) {
  // 1'500'250 splits into second 1 and 500'250 micros: ".500" is printed, then "250" appended.
  // 1'500'000 ends at ".500".
  const std::time_t seconds = static_cast<std::time_t>(epochMicros / 1'000'000);
  const int micros = static_cast<int>(epochMicros % 1'000'000);
  std::tm local{};
  localtime_r(&seconds, &local);
  QString text =
      QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, micros / 1000);
  if (micros % 1000 != 0) text += QString::asprintf("%03d", micros % 1000);
  return text;
}

void TransferLog::write(const QString& message) const {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  QFile out(file_);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  out.write((timeText(micros) + QStringLiteral("  ") + escapedForLog(message) + QLatin1Char('\n')).toUtf8());
}

}  // namespace qlm
