#include "features/settings/mail_launcher.h"

#include <QCoroProcess>
#include <QDesktopServices>
#include <QProcess>

#include "core/utils/log_categories.h"

namespace qlm {

namespace {

constexpr int kAskLimitMs = 3000;

enum class Handler { registered, none, unknown };

// What xdg-mime says handles mailto addresses; unknown when it cannot be run or does not answer.
Task<Handler> mailHandler() {
  QProcess process;
  process.setProgram(QStringLiteral("xdg-mime"));
  process.setArguments(
      {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  const bool started =
      co_await qCoro(process).start(QIODevice::ReadOnly, std::chrono::milliseconds(kAskLimitMs));
  if (!started) co_return Handler::unknown;
  // A program that does not answer in time is killed when the process object goes.
  const bool finished = co_await qCoro(process).waitForFinished(kAskLimitMs);
  if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    co_return Handler::unknown;
  const QByteArray answer = process.readAllStandardOutput().trimmed();
  co_return answer.isEmpty() ? Handler::none : Handler::registered;
}

Task<bool> openWithDesktop(QUrl uri) {
  try {
    const Handler handler = co_await mailHandler();
    if (handler == Handler::none) {
      qCInfo(lcSettings) << "settings: no program handles mailto addresses";
      co_return false;
    }
    co_return QDesktopServices::openUrl(uri);
  } catch (const std::exception& e) {
    qCWarning(lcSettings).noquote() << "settings: opening the mail program failed:" << e.what();
    co_return false;
  }
}

}  // namespace

MailLauncher desktopMailLauncher() { return MailLauncher{openWithDesktop}; }

}  // namespace qlm
