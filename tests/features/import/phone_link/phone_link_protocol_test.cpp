/*
 * Pins down the exact text the phone link exchanges with a phone: the invitation, keys, track
 * JSON, batch ids, download headers and media types. The tests call the protocol functions
 * directly, with no server or library, and compare whole strings, because a change in order,
 * escaping or letter case would alter what the phone receives. The table-driven tests take their
 * rows from the _data slot of the same name.
 */
#include <QtTest>

#include <QSet>

#include "features/import/phone_link/link_media_types.h"
#include "features/import/phone_link/phone_link_protocol.h"

using namespace qlm;

class PhoneLinkProtocolTest : public QObject {
  Q_OBJECT
 private slots:
  void encodesTheInvitation() {
    const LinkInvite invite{{"192.168.1.20", "10.0.0.5"}, 8095, "ABCDEFGHJKLMNPQR", QString("B\u00fcro PC")};
    QCOMPARE(invite.encode(), QStringLiteral("zozuzududa://connect?ip=192.168.1.20,10.0.0.5&port=8095"
                                             "&key=ABCDEFGHJKLMNPQR&name=B%C3%BCro%20PC&v=1"));
  }

  void drawsKeysFromItsAlphabet() {
    // 24 letters and 8 digits: I, O, 0 and 1 are left out.
    const QString alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QSet<QString> keys;
    QSet<QChar> seen;
    for (int i = 0; i < 200; ++i) {
      const QString key = newLinkKey();
      QCOMPARE(key.size(), 16);
      for (QChar c : key) {
        QVERIFY2(alphabet.contains(c), qPrintable(key));
        seen << c;
      }
      keys << key;
    }
    QCOMPARE(keys.size(), 200);
    // With even draws, a given character is missed with a chance of (31/32)^3200, far below one in
    // a billion, so the check does not fail by luck.
    QCOMPARE(seen.size(), 32);  // 3200 draws reach every character
  }

  void namesTheComputer() {
    qputenv("COMPUTERNAME", "DESK-7");
    QCOMPARE(computerName(), QStringLiteral("DESK-7"));
    // An empty variable counts as no name, and another source has to supply one.
    qputenv("COMPUTERNAME", "");
    QVERIFY(!computerName().isEmpty());
    QVERIFY(!computerName().endsWith(".local"));
    qunsetenv("COMPUTERNAME");
  }

  void describesTracksAsThePhoneSeesThem_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("ext");
    QTest::addRow("upper") << "/songs/A Song.FLAC"
                           << "A Song.FLAC"
                           << "flac";
    // The dot in the directory y.z must not be taken for the start of an extension.
    QTest::addRow("none") << "/x/y.z/noext"
                          << "noext"
                          << "";
    // A name that only starts with a dot has no extension.
    QTest::addRow("leading dot") << "/x/.mp3"
                                 << ".mp3"
                                 << "";
    QTest::addRow("two dots") << "/x/a.b.m4a"
                              << "a.b.m4a"
                              << "m4a";
  }
  void describesTracksAsThePhoneSeesThem() {
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, ext);
    LinkTrack track;
    track.path = path;
    QCOMPARE(track.fileName(), fileName);
    QCOMPARE(track.ext(), ext);
  }

  void writesTrackJsonInItsKeyOrder() {
    const LinkTrack track{"id-1", "T\u00eftle \\ \"q\"", "A\nB", "", 215000, 7340032, "/s/x.Mp3"};
    QCOMPARE(track.toJson(),
             QByteArray("{\"id\":\"id-1\",\"title\":\"T\xc3\xaftle \\\\ \\\"q\\\"\",\"artist\":\"A\\nB\","
                        "\"album\":\"\",\"durationMs\":215000,\"size\":7340032,\"ext\":\"mp3\","
                        "\"fileName\":\"x.Mp3\"}"));
  }

  void makesBatchIds() {
    QCOMPARE(batchIdOf(1'700'000'000'000, 1), QStringLiteral("loyw3v281"));
    // The time is written in base 36, where 35 is z, and the counter follows in decimal: 12 stays
    // 12, where base 36 would give c.
    QCOMPARE(batchIdOf(35, 12), QStringLiteral("z12"));
  }

  void namesDownloads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("disposition");
    QTest::addRow("accent")
        << QString("Caf\u00e9 del Mar.mp3")
        << QByteArray(
               "attachment; filename=\"Caf_ del Mar.mp3\"; filename*=UTF-8''Caf%C3%A9%20del%20Mar.mp3");
    QTest::addRow("quote and backslash")
        << QString("a\"b\\c.mp3")
        << QByteArray("attachment; filename=\"a_b_c.mp3\"; filename*=UTF-8''a%22b%5Cc.mp3");
    // The plain name gets one underscore per UTF-16 unit, so this single character, a surrogate
    // pair, becomes two. The encoded name carries its four UTF-8 bytes.
    QTest::addRow("astral") << QString("\U0001F3B5.ogg")
                            << QByteArray(
                                   "attachment; filename=\"__.ogg\"; filename*=UTF-8''%F0%9F%8E%B5.ogg");
  }
  void namesDownloads() {
    QFETCH(QString, name);
    QFETCH(QByteArray, disposition);
    QCOMPARE(attachmentDisposition(name), disposition);
  }

  void typesAudioByExtension_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QByteArray>("type");
    QTest::addRow("aac") << "aac" << QByteArray("audio/aac");
    QTest::addRow("aif") << "aif" << QByteArray("audio/x-aiff");
    QTest::addRow("aiff") << "aiff" << QByteArray("audio/x-aiff");
    QTest::addRow("mp3") << "mp3" << QByteArray("audio/mpeg");
    // An extension not in the table, or none at all, falls back to the general binary type.
    QTest::addRow("unknown") << "xyz" << QByteArray("application/octet-stream");
    QTest::addRow("none") << "" << QByteArray("application/octet-stream");
  }
  void typesAudioByExtension() {
    QFETCH(QString, ext);
    QFETCH(QByteArray, type);
    QCOMPARE(mediaTypeOfExtension(ext), type);
  }
};

QTEST_GUILESS_MAIN(PhoneLinkProtocolTest)
#include "phone_link_protocol_test.moc"
