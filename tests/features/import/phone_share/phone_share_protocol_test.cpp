/*
 * Checks the text rules of phone share, with no server and no window: the QR text, the Wi-Fi field
 * checks, the names tracks get inside an archive, file extensions, and the cleaning of entry
 * names. Apart from the QR test, the tests are tables: Qt Test runs a slot once per row of the
 * "_data" slot of the same name. A column's name and type must therefore match the QFETCH that
 * reads it.
 */
#include <QtTest>

#include "core/zip/safe_entry_parts.h"
#include "features/import/phone_share/phone_share_protocol.h"

using namespace qlm;

// The table columns keep their values in QVariant, which needs the type declared. The macro has to
// stand at global scope, hence the full name here and the short alias below.
Q_DECLARE_METATYPE(std::optional<qlm::WifiFieldProblem>)

namespace {
using Problem = std::optional<WifiFieldProblem>;
}

class PhoneShareProtocolTest : public QObject {
  Q_OBJECT
 private slots:
  // Values go in unescaped: the ";" of "pa ss;w" comes out as it is and looks like the end of the
  // field. The field checks below report such separators.
  void encodesTheQrTextExactly() {
    const ShareQr sending{"Home Net", "pa ss;w", "192.168.1.20", ShareMode::sending};
    QCOMPARE(sending.encode(), QStringLiteral("QLM;SSID:Home Net;PASS:pa ss;w;IP:192.168.1.20;MODE:Sending"));
    const ShareQr receiving{"x", "12345678", "10.0.0.2", ShareMode::receiving};
    QCOMPARE(receiving.encode(), QStringLiteral("QLM;SSID:x;PASS:12345678;IP:10.0.0.2;MODE:Receiving"));
  }

  void checksWifiFieldsInOrder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Problem>("nameProblem");
    QTest::addColumn<Problem>("passwordProblem");
    QTest::addRow("fine") << "Home"
                          << "secret12" << Problem() << Problem();
    // The name is judged without its blanks, so three spaces count as empty. In a password spaces
    // are characters, so eight of them are long enough.
    QTest::addRow("blank name, eight spaces") << "   "
                                              << "        " << Problem(WifiFieldProblem::empty) << Problem();
    QTest::addRow("empty password") << "a"
                                    << "" << Problem() << Problem(WifiFieldProblem::empty);
    // One character short: "secret12" above has eight and passes.
    QTest::addRow("seven characters") << "a"
                                      << "1234567" << Problem() << Problem(WifiFieldProblem::shortPassword);
    // "12;45678" has eight characters, so its length cannot be the reason for the problem.
    QTest::addRow("separators") << "a:b"
                                << "12;45678" << Problem(WifiFieldProblem::separator)
                                << Problem(WifiFieldProblem::separator);
    // "1;" breaks two rules and the separator is the one reported, so that check comes before the
    // length check.
    QTest::addRow("short with separator")
        << "a;"
        << "1;" << Problem(WifiFieldProblem::separator) << Problem(WifiFieldProblem::separator);
  }
  void checksWifiFieldsInOrder() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(Problem, nameProblem);
    QFETCH(Problem, passwordProblem);
    QCOMPARE(checkWifiName(name), nameProblem);
    QCOMPARE(checkWifiPassword(password), passwordProblem);
  }

  void namesArchiveEntries_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("entry");
    // The extension keeps the case it has in the path, while shareExtension() gives it in lower
    // case.
    QTest::addRow("plain") << "Blue Moon"
                           << "/s/x.MP3"
                           << "Blue Moon.MP3";
    QTest::addRow("slash and colon") << "AC/DC: Live"
                                     << "/s/a.flac"
                                     << "AC_DC_ Live.flac";
    // Nothing is left of this title once dots and spaces are trimmed, so the name falls back to
    // "Track".
    QTest::addRow("dots and spaces only") << ". . ."
                                          << "/s/a.mp3"
                                          << "Track.mp3";
    QTest::addRow("trailing run") << "  Song..  "
                                  << "/s/a.ogg"
                                  << "Song.ogg";
    QTest::addRow("controls") << QString("a\tb\x7f") << "/s/a.wav"
                              << "a_b_.wav";
    QTest::addRow("no extension") << "Song"
                                  << "/s/noext"
                                  << "Song";
    // A leading dot marks a hidden file and starts no extension, so nothing is appended.
    QTest::addRow("hidden file") << "Song"
                                 << "/s/.mp3"
                                 << "Song";
  }
  void namesArchiveEntries() {
    QFETCH(QString, title);
    QFETCH(QString, path);
    QFETCH(QString, entry);
    QCOMPARE(shareEntryName(title, path), entry);
  }

  void readsExtensions_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::addRow("upper") << "/a/b.OGG"
                           << "ogg";
    // The dot belongs to the folder; the last path component decides.
    QTest::addRow("none") << "/a.b/c"
                          << "";
    QTest::addRow("leading dot") << "/a/.flac"
                                 << "";
    QTest::addRow("two dots") << "/a/x.tar.M4A"
                              << "m4a";
  }
  void readsExtensions() {
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QCOMPARE(shareExtension(path), extension);
  }

  void cleansEntryNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("parts");  // empty: skipped
    QTest::addRow("nested") << "sendingSongs/a.mp3" << QStringList{"sendingSongs", "a.mp3"};
    // Backslashes split like slashes. The "." and the empty part between the two backslashes are
    // dropped, which leaves "a" and "b.mp3".
    QTest::addRow("backslashes, dots, empties") << "a\\.\\\\b.mp3" << QStringList{"a", "b.mp3"};
    // Characters are replaced one for one: ">" and ":" stand side by side and give two
    // underscores.
    QTest::addRow("forbidden characters") << "x/a<b>:c\"d|e?f*.mp3" << QStringList{"x", "a_b__c_d_e_f_.mp3"};
    QTest::addRow("trailing dots and blanks") << "dir. /song.mp3 . " << QStringList{"dir", "song.mp3"};
    // One ".." refuses the whole name; it is not resolved against the parts before it.
    QTest::addRow("parent") << "a/../../b.mp3" << QStringList();
    QTest::addRow("absolute") << "/etc/x.mp3" << QStringList();
    QTest::addRow("absolute backslash") << "\\x.mp3" << QStringList();
    // A colon elsewhere becomes an underscore, but after a leading drive letter it refuses the
    // name.
    QTest::addRow("drive") << "C:x.mp3" << QStringList();
    // The explicit length keeps the nul inside the string, which would otherwise end after "a".
    QTest::addRow("nul") << QString::fromLatin1("a\0b.mp3", 7) << QStringList();
    QTest::addRow("mac folder") << "__MACOSX/a.mp3" << QStringList();
    QTest::addRow("ds store") << "a/.DS_Store" << QStringList();
    // Trimming its trailing dots empties "...", and that refuses the name, whereas a plain "." is
    // skipped.
    QTest::addRow("only dots") << "a/.../b" << QStringList();
    QTest::addRow("nothing") << "./" << QStringList();
  }
  void cleansEntryNames() {
    QFETCH(QString, name);
    QFETCH(QStringList, parts);
    const std::optional<QStringList> cleaned = safeEntryParts(name);
    QCOMPARE(cleaned.value_or(QStringList()), parts);
    // value_or() makes a refusal look like an empty list, so this tells nullopt from a list
    // without parts.
    QCOMPARE(cleaned.has_value(), !parts.isEmpty());
  }
};

QTEST_GUILESS_MAIN(PhoneShareProtocolTest)
#include "phone_share_protocol_test.moc"
