#pragma once
// Tells the user, once, that the library file was found damaged: what was found, where the file
// is, and that nothing in it was changed. The file is kept as it is; from then on nothing is
// written to it in this run (see LibraryHealth).

#include <QString>

namespace qlm {

class DialogService;
class LibraryHealth;

/// Shows the message when `health` reports damage; `filePath` is the library file. Both must
/// outlive the connection (start-up's database and dialogs live as long as the process).
void alertOnLibraryDamage(LibraryHealth& health, DialogService& dialogs, const QString& filePath);

/// The message's text, translated.
QString libraryDamageMessage(const QString& filePath);

}  // namespace qlm
