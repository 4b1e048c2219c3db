// The cover that the edit dialog takes from a picked file: real pictures of the three offered
// types are taken with the type their name gives, and files that are too large, empty, not a
// picture, or not readable are refused with a message the dialog can show.

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include "core/l10n/tr.h"
#include "features/library/tag_edit/cover_choice.h"
#include "id3_fixtures.h"

using namespace qlm;
using namespace qlm::test;

namespace {

QByteArray encodedPicture(const char* format) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

/// A file of `size` bytes that starts like a PNG picture (the rest is a hole in the file).
QString pngOfSize(const QString& path, qint64 size) {
  writeBytes(path, encodedPicture("PNG"));
  QFile file(path);
  file.resize(size);
  return path;
}

const QString kTooLarge = QStringLiteral("This image is larger than 20 MB. Choose a smaller one.");
const QString kNotAPicture = QStringLiteral("This file is not a JPEG, PNG or WebP image.");
const QString kUnreadable = QStringLiteral("This file could not be read.");

}  // namespace

class CoverChoiceTest : public QObject {
  Q_OBJECT
  QTemporaryDir files;

 private slots:
  void picturesAreTakenWithTheTypeOfTheirName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("mime");
    QTest::newRow("png") << "Cover.PNG" << QByteArray("PNG") << "image/png";
    QTest::newRow("jpeg") << "cover.jpeg" << QByteArray("JPEG") << "image/jpeg";
    QTest::newRow("jpg") << "cover.jpg" << QByteArray("JPEG") << "image/jpeg";
    // What the name promises is what the tag says; the bytes only have to be a picture.
    QTest::newRow("a png named jpg") << "misnamed.jpg" << QByteArray("PNG") << "image/jpeg";
  }
  void picturesAreTakenWithTheTypeOfTheirName() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QString, mime);
    const QByteArray bytes = encodedPicture(format.constData());
    writeBytes(files.filePath(name), bytes);
    const auto choice = readCoverChoice(files.filePath(name));
    QVERIFY(std::holds_alternative<ArtworkEdit>(choice));
    QCOMPARE(std::get<ArtworkEdit>(choice).bytes, bytes);
    QCOMPARE(std::get<ArtworkEdit>(choice).mimeType, mime);
  }

  void aWebpPictureIsTaken() {
    const QByteArray webp = encodedPicture("WEBP");  // Qt's further image formats (scripts/setup)
    QVERIFY(webp.startsWith("RIFF"));
    writeBytes(files.filePath("a.webp"), webp);
    const auto choice = readCoverChoice(files.filePath("a.webp"));
    QVERIFY(std::holds_alternative<ArtworkEdit>(choice));
    QCOMPARE(std::get<ArtworkEdit>(choice).mimeType, QString("image/webp"));
  }

  void refusedFilesSayWhy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("text named png") << "notes.png" << QByteArray("just some text\n") << kNotAPicture;
    QTest::newRow("empty") << "empty.jpg" << QByteArray() << kNotAPicture;
    QTest::newRow("an mp3 named jpg") << "song.jpg" << QByteArray::fromHex("fffb9064000000") << kNotAPicture;
    QTest::newRow("a gif") << "anim.jpg" << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)
                           << kNotAPicture;
  }
  void refusedFilesSayWhy() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    writeBytes(files.filePath(name), bytes);
    const auto choice = readCoverChoice(files.filePath(name));
    QVERIFY(std::holds_alternative<QString>(choice));
    QCOMPARE(std::get<QString>(choice), qlm::tr(message));
  }

  void twentyMegabytesIsTheLargestCover() {
    const auto largest = readCoverChoice(pngOfSize(files.filePath("largest.png"), kMaxCoverBytes));
    QVERIFY(std::holds_alternative<ArtworkEdit>(largest));
    QCOMPARE(std::get<ArtworkEdit>(largest).bytes.size(), kMaxCoverBytes);
    const auto tooLarge = readCoverChoice(pngOfSize(files.filePath("huge.png"), kMaxCoverBytes + 1));
    QCOMPARE(std::get<QString>(tooLarge), qlm::tr(kTooLarge));
  }

  void filesThatCannotBeReadAreRefused() {
    QCOMPARE(std::get<QString>(readCoverChoice(files.filePath("missing.png"))), qlm::tr(kUnreadable));
    QCOMPARE(std::get<QString>(readCoverChoice(files.path())), qlm::tr(kUnreadable));  // a folder
  }
};

QTEST_GUILESS_MAIN(CoverChoiceTest)
#include "cover_choice_test.moc"
