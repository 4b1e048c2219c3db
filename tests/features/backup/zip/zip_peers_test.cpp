// Independent readers must accept every archive the writer makes: 7-Zip and Info-ZIP's unzip
// test each entry's decryption and checksum.
#include <QtTest>

#include "features/backup/zip/backup_password.h"
#include "features/backup/zip/zip_crypto_writer.h"
#include "support/zip_fixture.h"

namespace {

struct Run {
  int exitCode;
  QByteArray output;
};

// Both output streams come back merged, so a failed check prints the tool's own messages. An exit
// code of -1 stands for a crash as well as for a wait that ended without a finish within 300000
// ms, five minutes.
Run run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(300000)) return {-1, "timed out"};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

QString password() { return QString::fromLatin1(qlm::backupPassword()); }

}  // namespace

class ZipPeersTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    for (const char* tool : {"7z", "unzip"})
      QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);  // scripts/setup installs them
  }

  void peersAcceptAnArchiveOfEveryKindOfEntry() {
    QTemporaryDir dir;
    QByteArray song(3 * 1024 * 1024 + 5, '\0');
    // i * 31 alone repeats every 256 bytes; the shifted term makes neighbouring 512-byte blocks
    // differ. Byte 0 is 0 and byte 512 is 1, since the low byte of 512 * 31 is 0.
    for (qsizetype i = 0; i < song.size(); ++i) song[i] = char((i * 31) ^ (i >> 9));
    qlm::test::writeBytes(dir.filePath("song.mp3"), song);
    qlm::test::writeBytes(dir.filePath("empty.mp3"), "");
    const QString archive = dir.filePath("backup.qlm");
    {
      qlm::ZipCryptoWriter writer(archive);
      writer.addBytes("default.realm", "library");
      writer.addBytes("Lyrics/t1.json", R"({"text":"la"})");
      writer.addFile(QString::fromUtf8("songs/Björk – 曲.mp3"), dir.filePath("song.mp3"));
      writer.addFile("songs/empty.mp3", dir.filePath("empty.mp3"));
      writer.addBytes("AlbumArts/t1.jpg", QByteArray(1000, '\xFF'));
      writer.close();
    }
    // 7z wants the password joined to its -p switch, while unzip takes it as a separate argument
    // after -P; unzip's lowercase -p, used below, writes an entry to standard output.
    const Run sevenZip = run("7z", {"t", "-p" + password(), archive});
    QVERIFY2(sevenZip.exitCode == 0 && sevenZip.output.contains("Everything is Ok"), sevenZip.output);
    const Run unzip = run("unzip", {"-P", password(), "-t", archive});
    QVERIFY2(unzip.exitCode == 0 && unzip.output.contains("No errors detected"), unzip.output);
    const Run extracted =
        run("unzip", {"-P", password(), "-p", archive, QString::fromUtf8("songs/Björk – 曲.mp3")});
    // The channels are merged, so even one warning from unzip would break this equality.
    QVERIFY(extracted.output == song);
    // The peers do check: another password is refused.
    QVERIFY(run("unzip", {"-P", "another", "-t", archive}).exitCode != 0);
  }

  void peersAcceptMoreThan65535Entries() {
    QTemporaryDir dir;
    const QString archive = dir.filePath("many.qlm");
    // 65546 entries overflow the 16-bit count of the classic end record: cut to 16 bits it would
    // read 10, so the file count expected from 7-Zip below needs the full number.
    constexpr int kEntries = 65536 + 10;
    {
      qlm::ZipCryptoWriter writer(archive);
      for (int i = 0; i < kEntries; ++i)
        writer.addBytes(QStringLiteral("Lyrics/%1.json").arg(i), QByteArray::number(i));
      writer.close();
    }
    const Run sevenZip = run("7z", {"t", "-p" + password(), archive});
    QVERIFY2(sevenZip.exitCode == 0 && sevenZip.output.contains("Files: " + QByteArray::number(kEntries)),
             sevenZip.output.right(600));
    const Run unzip = run("unzip", {"-P", password(), "-tq", archive});
    QVERIFY2(unzip.exitCode == 0, unzip.output.right(600));
  }
};

QTEST_GUILESS_MAIN(ZipPeersTest)
#include "zip_peers_test.moc"
