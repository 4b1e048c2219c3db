/*
 * Checks the writing and unpacking of track archives against Python's zipfile, so that a mistake
 * shared by both sides of the app's own code cannot hide. Written archives are listed by Python;
 * archives to unpack are made by Python and, for the size tests, altered byte by byte. Each test
 * works in its own temporary folder and also looks at what is left on disk, since a failed call
 * must leave neither an archive nor unpacked files behind.
 */
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "features/import/phone_share/track_zip.h"
#include "support/file_bytes.h"

using namespace qlm;
using test::fileBytes;
using test::writeBytes;

namespace {

// Python's zipfile is the independent reader and writer of these tests' archives.
QByteArray python(const QString& script, const QStringList& args) {
  QProcess process;
  process.start("python3", QStringList{"-c", script} + args);
  process.waitForFinished(30'000);
  // A failing script only prints a warning here. The caller gets whatever was written until then,
  // and its own comparisons have to notice what is missing.
  if (process.exitCode() != 0) qWarning().noquote() << process.readAllStandardError();
  return process.readAllStandardOutput();
}

QJsonArray entriesOf(const QString& archive) {
  // The Unix mode sits in the upper 16 bits of the external attributes, hence the shift.
  const QString script =
      "import json, sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "print(json.dumps([{'name': i.filename, 'method': i.compress_type, 'mode': i.external_attr >> 16,\n"
      "                   'size': i.file_size, 'system': i.create_system} for i in z.infolist()]))\n"
      "assert z.testzip() is None\n";
  return QJsonDocument::fromJson(python(script, {archive})).array();
}

// An archive made by Python: (name, content) pairs, deflated.
void makeArchive(const QString& archive, const QList<QPair<QString, QByteArray>>& entries) {
  // Contents go into numbered files because entry names may repeat, hold folders or climb with
  // "..". The folder lives until the function returns, so Python can still read them.
  QTemporaryDir sources;
  QStringList args{archive};
  int i = 0;
  for (const auto& [name, content] : entries)
    args << name << writeBytes(sources.filePath(QString::number(i++)), content);
  // The arguments after the archive alternate between name and path, and the script pairs them up
  // again by even and odd positions.
  python(
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
      "a = sys.argv[2:]\n"
      "for n, p in zip(a[0::2], a[1::2]): z.write(p, n)\n"
      "z.close()\n",
      args);
}

}  // namespace

class TrackZipTest : public QObject {
  Q_OBJECT
 private slots:
  void writesAnAndroidArchiveWithItsCover() {
    QTemporaryDir dir;
    const QString audio = writeBytes(dir.filePath("song.mp3"), QByteArray(50'000, 'a'));
    // The cover's own name and content do not matter: its entry is called "thumbnail.jpg" although
    // the source is "art.img" with a PNG mark.
    const QString cover = writeBytes(dir.filePath("art.img"), QByteArray("\x89PNG fake", 9));
    const QString archive = dir.filePath("track_0.zip");
    writeTrackZip(archive, cover, true, audio, "Blue Moon.mp3");
    const QJsonArray entries = entriesOf(archive);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0]["name"].toString(), QStringLiteral("sendingSongs/Blue Moon.mp3"));
    QCOMPARE(entries[1]["name"].toString(), QStringLiteral("sendingSongs/thumbnail.jpg"));
    for (const QJsonValue& e : entries) {
      QCOMPARE(e["method"].toInt(), 8);
      QCOMPARE(e["mode"].toInt(), 0100644);
      QCOMPARE(e["system"].toInt(), 3);
    }
    QCOMPARE(entries[0]["size"].toInt(), 50'000);
  }

  void writesAnIphoneArchiveWithoutPrefix() {
    QTemporaryDir dir;
    const QString audio = writeBytes(dir.filePath("song.flac"), QByteArray(10, 'a'));
    const QString archive = dir.filePath("t.zip");
    // Without a cover there is a single entry, and false leaves out the "sendingSongs/" folder.
    // The accent shows that a name beyond ASCII survives.
    writeTrackZip(archive, std::nullopt, false, audio, "Caf\u00e9.flac");
    const QJsonArray entries = entriesOf(archive);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0]["name"].toString(), QStringLiteral("Caf\u00e9.flac"));
  }

  void writingAMissingFileFailsAndLeavesNoArchive() {
    QTemporaryDir dir;
    const QString archive = dir.filePath("t.zip");
    // The source is missing, so the write fails after the archive's path is already chosen;
    // nothing may exist under that path afterwards.
    QVERIFY_THROWS_EXCEPTION(ZipError,
                             writeTrackZip(archive, std::nullopt, true, dir.filePath("gone.mp3"), "x.mp3"));
    QVERIFY(!QFile::exists(archive));
  }

  void unpacksAudioEntriesUnderFreeNames() {
    QTemporaryDir dir;
    const QString archive = dir.filePath("in.zip");
    // Three of the seven entries are unpacked. Folders are dropped, so both "a.mp3" entries meet
    // and the second becomes "a (2).mp3". "B.FLAC" shows that the extension is matched in any case
    // while the name keeps its own.
    makeArchive(archive, {{"sendingSongs/a.mp3", "first"},
                          {"a.mp3", "second"},
                          {"sendingSongs/thumbnail.jpg", "jpeg"},
                          {"notes.txt", "text"},
                          {"../../escape.mp3", "evil"},
                          {"__MACOSX/sendingSongs/._a.mp3", "fork"},
                          {"deep/er/B.FLAC", "third"}});
    // Neither folder exists yet, so unpacking has to make both. Two levels down,
    // "../../escape.mp3" would land in the test's own folder, which is where the last check looks
    // for it.
    const QString inbox = dir.filePath("incoming/phone-share");
    const QStringList written = unpackTrackZip(archive, inbox);
    QCOMPARE(written, QStringList({inbox + "/a.mp3", inbox + "/a (2).mp3", inbox + "/B.FLAC"}));
    QCOMPARE(fileBytes(written[0]), QByteArray("first"));
    QCOMPARE(fileBytes(written[1]), QByteArray("second"));
    QCOMPARE(QDir(inbox).entryList(QDir::Files | QDir::Hidden).size(), 3);
    QVERIFY(!QFile::exists(dir.filePath("escape.mp3")));
  }

  void anEntryThatInflatesPastItsSizeFailsTheWholeArchive() {
    QTemporaryDir dir;
    const QString archive = dir.filePath("bomb.zip");
    // The second entry will state 1000 bytes but hold 1001, one too many. The sound entry comes
    // first, so the empty inbox below shows that a file already unpacked is removed again.
    makeArchive(archive, {{"ok.mp3", QByteArray(300, 'o')}, {"liar.mp3", QByteArray(1001, 'x')}});
    // Rewrite the second entry's stated size (local header and central directory) to 1000.
    python(
        "import sys, struct, zipfile\n"
        "p = sys.argv[1]\n"
        "z = zipfile.ZipFile(p); i = z.infolist()[1]; z.close()\n"
        "b = bytearray(open(p, 'rb').read())\n"
        "struct.pack_into('<I', b, i.header_offset + 22, 1000)\n"
        "cd = b.find(b'PK\\x01\\x02', b.find(b'PK\\x01\\x02') + 1)\n"
        "struct.pack_into('<I', b, cd + 24, 1000)\n"
        "open(p, 'wb').write(b)\n",
        {archive});
    const QString inbox = dir.filePath("inbox");
    // Any standard exception will do; what counts is that the whole archive fails.
    QVERIFY_THROWS_EXCEPTION(std::exception, unpackTrackZip(archive, inbox));
    QCOMPARE(QDir(inbox).entryList(QDir::Files | QDir::Hidden), QStringList());
  }

  void anEntryThatStatesNoSizeIsCappedOnlyByTheBudget() {
    QTemporaryDir dir;
    const QString archive = dir.filePath("zero.zip");
    makeArchive(archive, {{"z.mp3", QByteArray(70'000, 'z')}});
    // Sets the stated size to 0 in both headers. With a single entry the local header starts the
    // file, so 22 is already the offset from the beginning.
    python(
        "import sys, struct, zipfile\n"
        "p = sys.argv[1]\n"
        "b = bytearray(open(p, 'rb').read())\n"
        "struct.pack_into('<I', b, 22, 0)\n"
        "cd = b.find(b'PK\\x01\\x02')\n"
        "struct.pack_into('<I', b, cd + 24, 0)\n"
        "open(p, 'wb').write(b)\n",
        {archive});
    // Two endings pass: the full 70,000 bytes come out, or the library refuses the archive. A
    // refusal by the unpacker's own size cap fails the test, since a stated 0 must not count as a
    // limit.
    try {
      const QStringList written = unpackTrackZip(archive, dir.filePath("inbox"));
      // value(0) gives an empty path when nothing was written, so the comparison fails instead of
      // reading past the list's end.
      QCOMPARE(fileBytes(written.value(0)).size(), 70'000);
    } catch (const ZipError& e) {
      // libzip itself may refuse a size that contradicts the data; then nothing may remain.
      QVERIFY2(QString(e.what()).contains("zip entry holds more") == false, e.what());
      QCOMPARE(QDir(dir.filePath("inbox")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
  }

  void aBrokenArchiveFailsWithoutLeavingFiles() {
    QTemporaryDir dir;
    // Begins like a real entry header but has no valid structure after it, so a look at the first
    // bytes alone would not reject it.
    const QString archive = writeBytes(dir.filePath("junk.zip"), QByteArray("PK\x03\x04 not really", 16));
    QVERIFY_THROWS_EXCEPTION(ZipError, unpackTrackZip(archive, dir.filePath("inbox")));
    // The failure may come before or after the inbox is made, so a missing folder and an empty one
    // are both fine.
    QVERIFY(!QDir(dir.filePath("inbox")).exists() || QDir(dir.filePath("inbox")).isEmpty());
  }
};

QTEST_GUILESS_MAIN(TrackZipTest)
#include "track_zip_test.moc"
