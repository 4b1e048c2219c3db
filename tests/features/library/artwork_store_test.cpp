/*
 * Checks a content-addressed image store on a real temporary folder: the id returned by put is the
 * SHA-1 of the bytes, and the image lies in a file named after it. The tests plant files at the
 * paths the store will use, call put or open again, and read the disk to see what was kept,
 * replaced or removed. Coroutine results are awaited with QCoro::waitFor, so each step has
 * finished before the next looks at the folder.
 */
#include <QtTest>

#include <QCoro/QCoroTask>

#include "features/library/artwork_store.h"

using qlm::ArtworkStore;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace

class ArtworkStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    store_ = QCoro::waitFor(ArtworkStore::open(tmp_->filePath("support/artwork")));
  }

  void storesUnderTheSha1OfTheBytes() {
    // The length is given because the bytes are not meant as text: 1 for \x89 and 20 for the rest,
    // without the terminating null.
    const QByteArray image("\x89PNG fake image bytes", 21);
    const QString id = QCoro::waitFor(store_->put(image));
    QCOMPARE(id, QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex()));
    QCOMPARE(store_->pathFor(id), tmp_->filePath("support/artwork/" + id + ".img"));
    QCOMPARE(readAll(store_->pathFor(id)), image);
    QCOMPARE(QDir(store_->folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no ".part" left
  }

  void theSameBytesAreWrittenOnce() {
    const QByteArray image(500, 'a');
    const QString id = QCoro::waitFor(store_->put(image));
    const QByteArray marker(500, 'b');  // same length: the store must not rewrite it
    writeFile(store_->pathFor(id), marker);
    QCOMPARE(QCoro::waitFor(store_->put(image)), id);
    QCOMPARE(readAll(store_->pathFor(id)), marker);
  }

  void aTruncatedEarlierWriteIsReplaced() {
    const QByteArray image(800, 'c');
    const QString id = ArtworkStore::idOf(image);
    // Only 100 of the 800 bytes are on disk under the right name, so the name alone must not count
    // as proof that the image is stored.
    writeFile(store_->pathFor(id), image.left(100));
    QCOMPARE(QCoro::waitFor(store_->put(image)), id);
    QCOMPARE(readAll(store_->pathFor(id)), image);
  }

  void aFailedWriteGivesTheEmptyIdAndLeavesNoPartFile() {
    const QByteArray image(64, 'd');
    QVERIFY(QDir().mkpath(store_->pathFor(ArtworkStore::idOf(image))));  // a folder where the file goes
    QCOMPARE(QCoro::waitFor(store_->put(image)), QString());
    QVERIFY(!QFile::exists(store_->pathFor(ArtworkStore::idOf(image)) + ".part"));
  }

  void fileForKnowsOnlyExistingWellFormedIds() {
    const QString id = QCoro::waitFor(store_->put(QByteArray(10, 'e')));
    QCOMPARE(store_->fileFor(id), store_->pathFor(id));
    QCOMPARE(store_->fileFor(QString()), std::nullopt);
    QVERIFY(QFile::remove(store_->pathFor(id)));
    QCOMPARE(store_->fileFor(id), std::nullopt);
    // This file sits where "../secret" plus ".img" would lead from the artwork folder, so the
    // nullopt below comes from the form of the id and not from a missing file.
    writeFile(tmp_->filePath("support/secret.img"), "x");
    QCOMPARE(store_->fileFor("../secret"), std::nullopt);
    QCOMPARE(store_->pathFor("../secret"), QString());
  }

  void openRemovesPartFilesAndKeepsCompleteImages() {
    const QString id = QCoro::waitFor(store_->put(QByteArray(30, 'f')));
    writeFile(store_->pathFor(ArtworkStore::idOf("other")) + ".part", "half an ima");
    store_ = QCoro::waitFor(ArtworkStore::open(store_->folder()));
    QCOMPARE(QDir(store_->folder()).entryList(QDir::Files | QDir::Hidden), QStringList{id + ".img"});
  }

 private:
  // Declared before store_, so the store is destroyed first and its folder is removed afterwards.
  std::unique_ptr<QTemporaryDir> tmp_;
  std::shared_ptr<ArtworkStore> store_;
};

QTEST_GUILESS_MAIN(ArtworkStoreTest)
#include "artwork_store_test.moc"
