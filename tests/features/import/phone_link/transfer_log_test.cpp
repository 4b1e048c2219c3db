/*
 * Tests the log on real files in temporary folders. Creating a TransferLog decides whether an old
 * file is kept, write() then appends lines with the time in front, and CurrentTransferLog passes
 * notes to the log it holds at the moment.
 */
#include <QtTest>

#include <QRegularExpression>

#include "features/import/phone_link/transfer_log.h"

using namespace qlm;

namespace {

// Creates missing folders first, then sets the size without writing any content.
void fill(const QString& path, qint64 size) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.resize(size);
}

}  // namespace

class TransferLogTest : public QObject {
  Q_OBJECT
 private slots:
  void deletesALogPastFourMiBWhenALinkStarts() {
    QTemporaryDir dir;
    const QString path = dir.filePath("logs/phone-link.log");
    fill(path, 5 * 1024 * 1024);
    TransferLog log(path);
    // Checked before the first write: creating the log deletes the file, not writing to it.
    QVERIFY(!QFile::exists(path));
    log.write("first line");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?  first line\\n$")
            .match(QString::fromUtf8(text))
            .hasMatch(),
        text.constData());
  }

  void keepsALogOfExactlyFourMiB() {
    QTemporaryDir dir;
    const QString path = dir.filePath("phone-link.log");
    fill(path, TransferLog::maxBytes);
    TransferLog log(path);
    log.write("more");
    // The limit itself is still allowed, and writing past it removes nothing, because the size is
    // checked only when a log is created.
    QVERIFY(QFileInfo(path).size() > TransferLog::maxBytes);
  }

  void writesTheTimeWithMicrosecondsOnlyWhenThereAreAny() {
    const qint64 second = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)).toMSecsSinceEpoch() * 1000;
    QCOMPARE(TransferLog::timeText(second + 123'000), QStringLiteral("2024-03-05T07:08:09.123"));
    QCOMPARE(TransferLog::timeText(second + 123'456), QStringLiteral("2024-03-05T07:08:09.123456"));
    // Seven microseconds are padded to six digits; 123'000 above has none beyond its milliseconds
    // and keeps three.
    QCOMPARE(TransferLog::timeText(second + 7), QStringLiteral("2024-03-05T07:08:09.000007"));
  }

  void losesLinesItCannotWriteAndNotesNothingBeforeTheFirstLog() {
    QTemporaryDir dir;
    fill(dir.filePath("blocked"), 1);  // a file where the logs folder should be
    TransferLog log(dir.filePath("blocked/phone-link.log"));
    log.write("lost");
    CurrentTransferLog current;
    current.note("nowhere");
    // The note is dropped, not saved for a later log, and no log is created for it.
    QVERIFY(!current.get());
    current.replace(std::make_shared<TransferLog>(dir.filePath("ok/phone-link.log")));
    current.note("kept");
    QVERIFY(QFileInfo(dir.filePath("ok/phone-link.log")).size() > 0);
  }
};

QTEST_GUILESS_MAIN(TransferLogTest)
#include "transfer_log_test.moc"
