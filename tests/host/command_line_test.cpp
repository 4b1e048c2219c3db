/*
 * Checks how argv becomes a list of byte arrays: the program path is dropped, and an argument that
 * is empty or not UTF-8 still takes up its own entry, so the others keep their order.
 */
#include <QtTest>

#include "host/command_line.h"

class CommandLineTest : public QObject {
  Q_OBJECT
 private slots:
  void collectsTheArgumentsAfterTheProgramPath() {
    const char* argv[] = {"/usr/bin/quilmera", "/music/a.mp3", "", "/music/Ünïcode ♫.flac"};
    const QList<QByteArray> arguments = qlm::host::collectCommandLineArguments(4, argv);
    QCOMPARE(arguments, (QList<QByteArray>{"/music/a.mp3", "", "/music/Ünïcode ♫.flac"}));
  }

  void noArgumentsGiveAnEmptyList() {
    const char* argv[] = {"quilmera"};
    QVERIFY(qlm::host::collectCommandLineArguments(1, argv).isEmpty());
  }

  void anArgumentThatIsNotUtf8BecomesEmpty() {
    // The byte E9 opens a three-byte sequence in UTF-8, but a dot follows it.
    const char* argv[] = {"quilmera", "/music/caf\xe9.mp3", "/music/ok.mp3"};
    QCOMPARE(qlm::host::collectCommandLineArguments(3, argv), (QList<QByteArray>{"", "/music/ok.mp3"}));
  }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
