#include "host/command_line.h"

#include <QString>

namespace qlm::host {

QList<QByteArray> collectCommandLineArguments(int argc, const char* const* argv) {
  QList<QByteArray> arguments;
  for (int i = 1; i < argc; ++i) {
    const QByteArray bytes(argv[i]);
    // Invalid sequences decode to U+FFFD, so they do not survive the round trip.
    const bool validUtf8 = QString::fromUtf8(bytes).toUtf8() == bytes;
    arguments.append(validUtf8 ? bytes : QByteArray());
  }
  return arguments;
}

}  // namespace qlm::host
