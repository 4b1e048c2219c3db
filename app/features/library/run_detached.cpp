/*
 * Awaits the task inside a wrapper coroutine that logs a std::exception.
 */
#include "features/library/run_detached.h"

#include <QDebug>

namespace qlm {

namespace {

// The area text is kept as a bare pointer, so it must outlive the task, as a literal does.
QCoro::Task<> runLogged(QCoro::Task<> task, const char* area) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    qWarning().noquote().nospace() << area << ": " << e.what();
  }
}

}  // namespace

void runDetached(QCoro::Task<> task, const char* area) { runLogged(std::move(task), area); }

}  // namespace qlm
