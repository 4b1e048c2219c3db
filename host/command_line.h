#pragma once
// The host's command line as the application receives it.

#include <QByteArray>
#include <QList>

namespace qlm::host {

/// The arguments after the program path (argv[1..]), in their order, each as UTF-8 text. Linux
/// hands arguments over as bytes; an argument that is not valid UTF-8 becomes an empty text, as
/// the application could neither show nor open it.
QList<QByteArray> collectCommandLineArguments(int argc, const char* const* argv);

}  // namespace qlm::host
