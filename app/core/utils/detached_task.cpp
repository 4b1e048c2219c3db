/*
 * Runs a task with no one awaiting it, inside a coroutine that turns a std::exception into one
 * console warning.
 */
#include "core/utils/detached_task.h"

#include <QDebug>
#include <exception>

namespace qlm {
namespace {

QCoro::Task<void> awaitReporting(QCoro::Task<void> task, QString area) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    qWarning().noquote() << area + QStringLiteral(": ") + QString::fromUtf8(e.what());
  }
}

}  // namespace

// Dropping the returned task does not stop it: a QCoro task starts at once and runs on by itself.
void runDetached(QCoro::Task<void> task, QString area) { awaitReporting(std::move(task), std::move(area)); }

}  // namespace qlm
