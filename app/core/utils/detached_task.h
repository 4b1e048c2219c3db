#pragma once
// Starting a task that nobody waits for: its failure is written to the console as one line with an
// area word ("playback: ..."), never thrown into the event loop.

#include <QCoroTask>
#include <QString>

namespace qlm {

void runDetached(QCoro::Task<void> task, QString area);

}  // namespace qlm
