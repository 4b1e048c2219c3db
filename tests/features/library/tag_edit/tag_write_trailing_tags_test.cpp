// An edit reaches the tags after the audio too: an APEv2 tag, an ID3v1 tag and an ID3v2 tag
// appended at the end say what the new ID3v2 tag says, for mutagen and for our own reader, items
// we do not set come through, and the audio between the tags is the old file's, byte for byte. Fixtures: a
// tone encoded by lame, tags written by mutagen (id3_fixture.py), the ID3v1 tag by hand.

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "core/tags/read_tags.h"
#include "features/library/tag_edit/id3_tag.h"
#include "features/library/tag_edit/tag_write.h"
#include "id3_fixtures.h"

using namespace qlm::test;

namespace {

const QJsonObject kOldApe{{"Title", "ApeOnly"},   {"Artist", "Ape Artist"}, {"Album", "Ape Album"},
                          {"Genre", "Ape Genre"}, {"Track", "3/12"},        {"Custom", "kept"}};
const QJsonObject kOldV1{{"title", "V1Title"},     {"artist", "V1Artist"}, {"album", "V1Album"},
                         {"comment", "a comment"}, {"track", 3},           {"genre", 17}};
const QJsonObject kOldId3v2{{"TIT2", "Old title"}, {"TPE1", "Old artist"}, {"TALB", "Old album"}};

const QString kTitle = QStringLiteral("Nuit blanche à Zürich ☃, the long version");

qlm::TagWrite editOf(const QString& path) {
  return {
      .path = path, .title = kTitle, .artist = "Zoë", .album = "Études", .genre = "Jazz", .trackNumber = 7};
}

/// What ID3v1 can hold of a text: ISO-8859-1, unknown characters as "?", 30 bytes.
QString inId3v1(const QString& text) { return QString::fromLatin1(text.toLatin1().left(30)); }

}  // namespace

class TagWriteTrailingTagsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString bare;

  QString tagged(const QString& name, const QJsonObject& fixture) {
    const QString path = dir.filePath(name);
    QFile::remove(path);
    QFile::copy(bare, path);
    if (!tagMp3(path, fixture)) return {};
    return path;
  }

  /// The new file is the new ID3v2 tag, the untouched audio, then nothing but the trailing tags.
  static bool audioKept(const QString& path, const QByteArray& audio) {
    const std::optional<qlm::Id3Tag> tag = qlm::Id3Tag::read(path);
    return tag && fileBytes(path).mid(tag->tagLength(), audio.size()) == audio;
  }

 private slots:
  void initTestCase() { bare = makeBareMp3(dir.path(), "bare.mp3", 1.0); }

  void theTagsAfterTheAudioSayWhatTheEditSays_data() {
    QTest::addColumn<QJsonObject>("fixture");
    QTest::addColumn<QJsonObject>("ape");
    QTest::addColumn<QJsonObject>("v1");
    const QJsonObject newApe{{"Title", kTitle}, {"Artist", "Zoë"}, {"Album", "Études"},
                             {"Genre", "Jazz"}, {"Track", "7/12"}, {"Custom", "kept"}};
    const QJsonObject newV1{{"TIT2", inId3v1(kTitle)},
                            {"TPE1", inId3v1("Zoë")},
                            {"TALB", inId3v1("Études")},
                            {"TCON", "Jazz"},
                            {"TRCK", "7"}};
    QTest::newRow("APEv2") << QJsonObject{{"texts", kOldId3v2}, {"ape", kOldApe}} << newApe << QJsonObject{};
    QTest::newRow("ID3v1") << QJsonObject{{"texts", kOldId3v2}, {"v1", kOldV1}} << QJsonObject{} << newV1;
    QTest::newRow("APEv2 then ID3v1")
        << QJsonObject{{"version", 4}, {"texts", kOldId3v2}, {"ape", kOldApe}, {"v1", kOldV1}} << newApe
        << newV1;
    QTest::newRow("APEv2 and no ID3v2")
        << QJsonObject{{"no_id3v2", true}, {"ape", kOldApe}} << newApe << QJsonObject{};
    // Taggers that append an ID3v2 tag put it behind the others, at the very end.
    const QJsonObject appended{{"TIT2", "Appended title"}, {"TPE1", "Appended artist"}};
    QTest::newRow("APEv2, then an ID3v2.4 tag without footer")
        << QJsonObject{{"texts", kOldId3v2}, {"ape", kOldApe}, {"appended", QJsonObject{{"texts", appended}}}}
        << newApe << QJsonObject{};
    QTest::newRow("ID3v1, then an ID3v2.4 tag with footer")
        << QJsonObject{{"texts", kOldId3v2},
                       {"v1", kOldV1},
                       {"appended", QJsonObject{{"texts", appended}, {"footer", true}}}}
        << QJsonObject{} << newV1;
    QTest::newRow("APEv2 and ID3v1, then an ID3v2.3 tag, no ID3v2 in front")
        << QJsonObject{{"no_id3v2", true},
                       {"ape", kOldApe},
                       {"v1", kOldV1},
                       {"appended", QJsonObject{{"version", 3}, {"texts", appended}}}}
        << newApe << newV1;
    // "Unknown" stands for a value the file lacks: it is never written, and a value a tag has stays.
    const QJsonObject genreOnly{{"Title", "ApeOnly"}, {"Genre", "Ape Genre"}};
    QTest::newRow("placeholders") << QJsonObject{{"texts", kOldId3v2},
                                                 {"ape", genreOnly},
                                                 {"v1",
                                                  QJsonObject{{"title", "V1Title"}, {"artist", "V1Artist"}}}}
                                  << QJsonObject{{"Title", kTitle}, {"Genre", "Ape Genre"}, {"Track", "7"}}
                                  << QJsonObject{
                                         {"TIT2", inId3v1(kTitle)}, {"TPE1", "V1Artist"}, {"TRCK", "7"}};
  }
  void theTagsAfterTheAudioSayWhatTheEditSays() {
    QFETCH(QJsonObject, fixture);
    QFETCH(QJsonObject, ape);
    QFETCH(QJsonObject, v1);
    const QString path = tagged(QString("%1.mp3").arg(QTest::currentDataTag()), fixture);
    QVERIFY(!path.isEmpty());
    qlm::TagWrite edit = editOf(path);
    if (QTest::currentDataTag() == QByteArrayLiteral("placeholders"))
      edit.artist = edit.album = edit.genre = "Unknown";

    QVERIFY(qlm::writeTags(edit));

    const QJsonObject probe = mutagenProbe(path);
    QCOMPARE(probe.value("ape").toObject(), ape);
    QCOMPARE(probe.value("v1").toObject(), v1);
    QCOMPARE(probe.value("texts").toObject().value("TIT2").toArray(), QJsonArray{kTitle});
    if (edit.artist == "Unknown")
      QCOMPARE(probe.value("texts").toObject().value("TPE1").toArray(), QJsonArray{"Old artist"});
    if (const QJsonObject appended = fixture.value("appended").toObject(); !appended.isEmpty()) {
      QCOMPARE(probe.value("appended").toObject().value("TIT2").toArray(), QJsonArray{kTitle});
      QCOMPARE(probe.value("appended").toObject().value("TPE1").toArray(), QJsonArray{"Zoë"});
      QCOMPARE(probe.value("appended_footer").toBool(), appended.value("footer").toBool());
    }
    QCOMPARE(qlm::readTags(path).title, kTitle);
    QVERIFY(audioKept(path, fileBytes(bare)));
  }

  // Taggers have left APE tags whose count disagrees with the items they hold: the tag is rebuilt
  // from its items, with the edit and the right count, so that no reader shows the old title.
  void anApeTagWhoseCountIsWrongTakesTheEdit() {
    const QString path =
        tagged("miscounted-ape.mp3",
               {{"texts", kOldId3v2}, {"ape", kOldApe}, {"ape_extra_items", 1}, {"v1", kOldV1}});
    QVERIFY(!path.isEmpty());

    QVERIFY(qlm::writeTags(editOf(path)));

    const QJsonObject probe = mutagenProbe(path);
    QCOMPARE(probe.value("ape").toObject(), (QJsonObject{{"Title", kTitle},
                                                         {"Artist", "Zoë"},
                                                         {"Album", "Études"},
                                                         {"Genre", "Jazz"},
                                                         {"Track", "7/12"},
                                                         {"Custom", "kept"}}));
    QCOMPARE(probe.value("v1").toObject().value("TIT2").toString(), inId3v1(kTitle));
    const QByteArray after = fileBytes(path);
    const qsizetype footer = after.size() - 128 - 32;
    QCOMPARE(after.mid(footer, 8), QByteArray("APETAGEX"));
    QCOMPARE(qFromLittleEndian<quint32>(after.constData() + footer + 16), quint32(kOldApe.size()));
    QVERIFY(audioKept(path, fileBytes(bare)));
  }
};

QTEST_GUILESS_MAIN(TagWriteTrailingTagsTest)
#include "tag_write_trailing_tags_test.moc"
