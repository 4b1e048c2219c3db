/*
 * Checks how multipart uploads become songs in the inbox: which parts are saved, under what names
 * and with which details, and what remains after a refused, broken, cut or stalled request. Most
 * tests build a LinkRig, say hello through connectedPhone, and then send either curl forms or
 * hand-made bytes through RawHttpClient. They compare the answer with the inbox listing, the
 * host's recorded calls and the log. Where the server may still be working after its answer or
 * after a lost connection, the checks poll with QTRY instead of looking once.
 */
#include <QtTest>

#include "features/import/phone_link/link_upload.h"
#include "link_rig.h"
#include "support/file_call_watch.h"
#include "support/raw_http_client.h"

using namespace qlm;
using namespace qlm::test;

namespace {

using Parts = QList<QPair<QByteArray, QByteArray>>;  // Content-Disposition, content

// The boundary XyZ is named again in uploadRequest's header, so the two must change together.
// Contents go in as they are and must not hold a line that starts with the boundary.
QByteArray multipart(const Parts& parts) {
  QByteArray body;
  for (const auto& [disposition, content] : parts)
    body += "--XyZ\r\nContent-Disposition: " + disposition + "\r\n\r\n" + content + "\r\n";
  return body + "--XyZ--\r\n";
}

// Announces the length of the body it is given, so chopping the finished request makes a phone
// that goes silent before sending all it promised.
QByteArray uploadRequest(const QByteArray& body) {
  return "POST /v1/upload HTTP/1.1\r\nX-QLM-Key: " + kKey.toUtf8() +
         "\r\nContent-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Sends a hand-made upload from the connected phone and returns the body of the answer.
QByteArray rawUpload(LinkRig& rig, const Parts& parts, int* status = nullptr) {
  // A new connection that sends the key but no hello, so the test has to call connectedPhone
  // first.
  RawHttpClient client(rig.port());
  client.send(uploadRequest(multipart(parts)));
  const QByteArray response = client.takeResponse(20'000);
  // "HTTP/1.1 " takes nine characters, so the three from index 9 are the status code.
  if (status) *status = response.mid(9, 3).toInt();
  return response.mid(response.indexOf("\r\n\r\n") + 4);
}

// The name is not escaped: a double quote in it would end the value early.
QByteArray filePart(const QByteArray& name) { return "form-data; name=\"file\"; filename=\"" + name + "\""; }

}  // namespace

class LinkUploadTest : public QObject {
  Q_OBJECT
 private slots:
  void savesAudioPartsWithTheirDetailsAndRefusesOthers() {
    LinkRig rig;
    LinkPhonePeer phone = rig.connectedPhone();
    const LinkReply reply =
        phone.upload({"file=@" + rig.song("a.mp3", "mp3 bytes") + ";filename=a.mp3", "title=Blue",
                      "artist=Unknown", "file=@" + rig.song("a.txt", "text") + ";filename=a.txt"});
    QCOMPARE(reply.body, QByteArray("{\"ok\":true,\"saved\":1}"));
    QCOMPARE(rig.inboxFiles(), QStringList({"a.mp3"}));
    QCOMPARE(fileBytes(rig.inbox() + "/a.mp3"), QByteArray("mp3 bytes"));
    // The title came after its file and still belongs to it: a file ends only at the next one.
    QCOMPARE(rig.host.songs.size(), 1);
    QCOMPARE(rig.host.songs[0].title, QStringLiteral("Blue"));
    QCOMPARE(rig.host.songs[0].artist, QStringLiteral("Unknown"));
    QCOMPARE(rig.host.songs[0].album, QString());
    // The first entry is the one from the hello, so it is left out. The refused a.txt appears
    // nowhere: the host hears only of files that are taken.
    QCOMPARE(rig.host.calls.mid(1), QStringList({"receiving a.mp3", "received a.mp3"}));
    QVERIFY(rig.logText().contains("upload: part refused \u2014 given \"a.txt\" became \"a.txt\""));
    QVERIFY(rig.logText().contains("upload: saved \"a.mp3\" (9 B) as a.mp3"));
  }

  void tellsCopiesFromNewFiles() {
    LinkRig rig;
    writeBytes(rig.inbox() + "/a.mp3", "12345");
    rig.knownSongs << "known.mp3:3";
    LinkPhonePeer phone = rig.connectedPhone();
    // Same name and same five bytes: the file counts as a copy, and the inbox keeps its single
    // a.mp3.
    QCOMPARE(phone.upload({"file=@" + rig.song("a.mp3", "12345")}).body,
             QByteArray("{\"ok\":true,\"already\":true}"));
    QCOMPARE(rig.inboxFiles(), QStringList({"a.mp3"}));
    QVERIFY(rig.logText().contains("upload: \"a.mp3\" already here (5 B), kept the first copy"));
    // One byte more under the same name makes it a new file, saved beside the first as "a
    // (2).mp3". That name is listed first because a space sorts before a dot.
    QCOMPARE(phone.upload({"file=@" + rig.song("a.mp3", "123456")}).body,
             QByteArray("{\"ok\":true,\"saved\":1}"));
    QCOMPARE(rig.inboxFiles(), QStringList({"a (2).mp3", "a.mp3"}));
    // A copy beside a new file does not show in the answer: known.mp3 has 3 bytes and matches
    // "known.mp3:3", so only new.flac is counted.
    QCOMPARE(
        phone.upload({"file=@" + rig.song("new.flac", "f"), "file=@" + rig.song("known.mp3", "abc")}).body,
        QByteArray("{\"ok\":true,\"saved\":1}"));
    // With nothing but a copy in the request, the answer turns to "already". The field name
    // files[] is taken just like file.
    QCOMPARE(phone.upload({"files[]=@" + rig.song("known.mp3", "abc")}).body,
             QByteArray("{\"ok\":true,\"already\":true}"));
    QCOMPARE(rig.inboxFiles(), QStringList({"a (2).mp3", "a.mp3", "new.flac"}));
  }

  void refusesUploadsWithoutAUsableFile() {
    LinkRig rig;
    LinkPhonePeer phone = rig.connectedPhone();
    QCOMPARE(phone.upload({"file=@" + rig.song("notes.txt", "t")}).status, 415);
    QCOMPARE(phone.upload({"file=@" + rig.song("noext", "t")}).status, 415);
    QCOMPARE(phone.upload({"title=only a title"}).status, 415);
    // A body that is not multipart gets 400, while a readable multipart body without an audio file
    // gets 415.
    QCOMPARE(
        phone.call({"-H", "Content-Type: application/octet-stream", "--data-binary", "raw"}, "/v1/upload")
            .status,
        400);
    QCOMPARE(rig.inboxFiles(), QStringList());
    QVERIFY(rig.logText().contains("upload: no usable file part (saved=0)"));
    QVERIFY(rig.logText().contains("type=application/octet-stream boundary=false"));
  }

  void keepsFileNamesInsideTheInbox_data() {
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QString>("saved");  // empty: refused
    QTest::addRow("extended") << QByteArray(
                                     "form-data; name=\"file\"; filename*=UTF-8''Caf%C3%A9%20%281%29.mp3")
                              << QString("Caf\u00e9 (1).mp3");
    // The parameter name and the charset match in any case, and the value ends at the semicolon.
    QTest::addRow("extended any case")
        << QByteArray("form-data; name=\"file\"; FILENAME*=utf-8''x.ogg; x=y") << QString("x.ogg");
    // %zz is no valid escape, so the whole extended name is given up and the plain one is used.
    QTest::addRow("broken escape falls back")
        << QByteArray("form-data; name=\"file\"; filename*=UTF-8''%zz.mp3; filename=\"x.mp3\"")
        << QString("x.mp3");
    QTest::addRow("parent folders") << filePart("../../evil.mp3") << QString("evil.mp3");
    // The escapes are decoded before the folders are cut off, so %2F counts as a slash here.
    QTest::addRow("encoded parent") << QByteArray(
                                           "form-data; name=\"file\"; filename*=UTF-8''..%2F..%2Fescape.mp3")
                                    << QString("escape.mp3");
    QTest::addRow("backslashes") << filePart("..\\..\\win.mp3") << QString("win.mp3");
    QTest::addRow("absolute") << filePart("/etc/cron.d/job.mp3") << QString("job.mp3");
    // Nothing is left to name the file by, so the part is refused although its extension is an
    // audio one.
    QTest::addRow("only an extension") << filePart(".mp3") << QString();
    // Each forbidden character turns into one underscore, so the three in this name give
    // a_b_c_.mp3.
    QTest::addRow("forbidden characters") << filePart("a:b|c?.mp3") << QString("a_b_c_.mp3");
  }
  void keepsFileNamesInsideTheInbox() {
    QFETCH(QByteArray, disposition);
    QFETCH(QString, saved);
    LinkRig rig;
    rig.connectedPhone();
    int status = 0;
    rawUpload(rig, {{disposition, "audio"}}, &status);
    QCOMPARE(status, saved.isEmpty() ? 415 : 200);
    QCOMPARE(rig.inboxFiles(), saved.isEmpty() ? QStringList() : QStringList({saved}));
    // Nothing beside the inbox: its parent holds the inbox alone.
    QCOMPARE(QDir(rig.inbox() + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"phone-link"}));
  }

  void fileNamesGoIntoTheLogAsTheyAreAndOnOneLine() {
    LinkRig rig;
    rig.connectedPhone();
    int status = 0;
    // A plain filename is not percent-decoded, so %0A stays three characters. The %1 would be lost
    // if the name were taken for a QString::arg pattern.
    rawUpload(rig, {{filePart("nl%0Aname %1.mp3"), "12345"}}, &status);
    QCOMPARE(status, 200);
    // A refused name is logged as the phone gave it, line break and all.
    rawUpload(rig,
              {{"form-data; name=\"file\"; filename*=UTF-8''evil%0A2001-01-01T00:00:00.000%20%20upload:%20"
                "saved%20%22x.mp3%22.txt",
                "text"}},
              &status);
    QCOMPARE(status, 415);

    const QString log = rig.logText();
    // Here the decoded name holds a real line break followed by text shaped like a log entry. The
    // log must write the break as a backslash and an n to keep it all in one entry.
    QVERIFY2(log.contains("upload: saved \"nl%0Aname %1.mp3\" (5 B) as nl%0Aname %1.mp3"), qPrintable(log));
    QVERIFY2(log.contains("upload: part refused \u2014 given \"evil\\n2001-01-01T00:00:00.000  upload: saved "
                          "\"x.mp3\".txt\" became"),
             qPrintable(log));
    // A name that broke its line would leave a line without the log's own time stamp in front.
    static const QRegularExpression stamped("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3,6}  ");
    for (const QString& line : log.split('\n', Qt::SkipEmptyParts)) {
      QVERIFY2(stamped.match(line).hasMatch(), qPrintable(line));
      // The refused name carries a well-formed stamp of its own, which the pattern alone would
      // accept.
      QVERIFY2(!line.startsWith("2001-"), qPrintable(line));
    }
  }

  void boundsTextAndCoverParts() {
    LinkRig rig;
    rig.connectedPhone();
    // This is 10 * 1024 * 1024 bytes, the largest cover that is kept; the first file gets one with
    // a single byte more.
    const QByteArray cover(10'485'760, 'c');
    // Before the first file, title and cover are each one over their limit; after the second, each
    // is exactly at it. Parts over the limit are dropped, not shortened, and the upload goes on.
    // The byte \xff is not valid UTF-8 and becomes U+FFFD, and the spaces around the album are
    // trimmed.
    rawUpload(rig, {{"form-data; name=\"title\"", QByteArray(2001, 't')},
                    {"form-data; name=\"album\"", "  \xff Album  "},
                    {"form-data; name=\"artwork\"", cover + "x"},
                    {filePart("one.mp3"), "1"},
                    {filePart("two.mp3"), "2"},
                    {"form-data; name=\"title\"", QByteArray(2000, 'u')},
                    {"form-data; name=\"artwork\"", cover}});
    QCOMPARE(rig.host.songs.size(), 2);
    QCOMPARE(rig.host.songs[0].title, QString());
    QCOMPARE(rig.host.songs[0].album, QString("\ufffd Album"));
    QVERIFY(!rig.host.songs[0].artwork);
    // The texts stay for later files; a cover belongs to one file only.
    QCOMPARE(rig.host.songs[1].album, QString("\ufffd Album"));
    QCOMPARE(rig.host.songs[1].title, QString(2000, 'u'));
    QCOMPARE(rig.host.songs[1].artwork.value_or(QByteArray()).size(), cover.size());
  }

  void refusesAnUploadOverTheLimitAndLeavesNothing() {
    PhoneLinkServerSettings settings = loopbackLinkServer();
    // The file's 98'500 bytes and the title's 1500 make exactly 100'000, so the boundary lines and
    // part headers push the body over.
    settings.maxUploadBytes = 100'000;
    LinkRig rig(settings);
    LinkPhonePeer phone = rig.connectedPhone();
    // The audio alone fits; with the other parts and the framing, the body does not.
    const LinkReply reply = phone.upload(
        {"file=@" + rig.song("big.mp3", QByteArray(98'500, 'b')), "title=" + QString(1500, 't')});
    QCOMPARE(reply.status, 413);
    QTRY_COMPARE(rig.inboxFiles(), QStringList());
    // The body may arrive in one piece, refused before its file part begins; a file part that
    // began is ended.
    QCOMPARE(rig.host.calls.count("receiving big.mp3"), rig.host.calls.count("receiving ended"));
    QVERIFY(!rig.host.calls.contains("received big.mp3"));
    QVERIFY(rig.logText().contains("tooLarge=true"));
    // The limit counts each request by itself, so the same phone can send 90'000 bytes after the
    // refusal.
    QCOMPARE(phone.upload({"file=@" + rig.song("fits.mp3", QByteArray(90'000, 'f'))}).status, 200);
  }

  void aBrokenOrCutUploadLeavesNothing() {
    LinkRig rig;
    rig.connectedPhone();
    {
      RawHttpClient cut(rig.port());
      const QByteArray body = multipart({{filePart("half.mp3"), QByteArray(50'000, 'h')}});
      // Takes away the closing boundary and the end of the audio, so roughly 30'000 of the 50'000
      // bytes are sent.
      cut.send(uploadRequest(body).chopped(20'000));
      // Waits for the file to begin, because the end of this scope destroys the client; a cut
      // before that would leave no half-written file to clean up.
      QTRY_VERIFY(rig.host.calls.contains("receiving half.mp3"));
    }
    QTRY_VERIFY(rig.host.calls.contains("receiving ended"));
    QTRY_COMPARE(rig.inboxFiles(), QStringList());
    QVERIFY(rig.logText().contains("upload: FAILED mid-request after"));

    RawHttpClient broken(rig.port());
    // A boundary must be followed by a line break or by two dashes. "!!" is neither, so the whole
    // request fails, although its file part was complete.
    broken.send(
        uploadRequest("--XyZ\r\nContent-Disposition: " + filePart("x.mp3") + "\r\n\r\nabc\r\n--XyZ!!\r\n"));
    QVERIFY(broken.takeResponse().startsWith("HTTP/1.1 400"));
    QCOMPARE(rig.inboxFiles(), QStringList());
  }

  void aBrokenChunkSizeIsABadRequest_data() {
    QTest::addColumn<QByteArray>("sizeLine");
    QTest::addRow("not hex") << QByteArray("zz\r\n");
    // Every digit is valid here, but the number does not fit into 64 bits and must be refused
    // instead of wrapping around.
    QTest::addRow("past 64 bits") << QByteArray("1ffffffffffffffff\r\n");
  }
  void aBrokenChunkSizeIsABadRequest() {
    QFETCH(QByteArray, sizeLine);
    LinkRig rig;
    rig.connectedPhone();
    const QByteArray body = multipart({{filePart("c.mp3"), "chunk"}});
    RawHttpClient client(rig.port());
    // The first chunk is well formed: the body has 88 bytes, so it is announced as 2c, which is
    // 44. It ends inside the part's header, and the broken size line comes where the second chunk
    // should start.
    client.send("POST /v1/upload HTTP/1.1\r\nX-QLM-Key: " + kKey.toUtf8() +
                "\r\nContent-Type: multipart/form-data; boundary=XyZ\r\nTransfer-Encoding: chunked\r\n\r\n" +
                QByteArray::number(body.size() / 2, 16) + "\r\n" + body.left(body.size() / 2) + "\r\n" +
                sizeLine);
    // After a broken size, the end of the body can no longer be found, so the connection cannot
    // carry another request.
    QVERIFY(client.waitForClose());
    QVERIFY2(client.received().startsWith("HTTP/1.1 400 Bad Request\r\n"), client.received().constData());
    QTRY_COMPARE(rig.inboxFiles(), QStringList());
    QVERIFY(rig.logText().contains("FAILED"));
  }

  void theFilesOfAFailedUploadAreDeletedOffTheUiThread_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("rest");  // sent once the file part began; empty: the phone goes
    // Cut inside the file part: the file being written goes.
    QTest::addRow("cut")
        << uploadRequest(multipart({{filePart("half.mp3"), QByteArray(50'000, 'h')}})).chopped(20'000)
        << QByteArray();
    // Broken once the file part began: the file, written or received, goes.
    const QByteArray broken = uploadRequest("--XyZ\r\nContent-Disposition: " + filePart("x.mp3") +
                                            "\r\n\r\nabc\r\n--XyZ\r\nContent-Disposition: form-data; "
                                            "name=\"title\"\r\n\r\nT\r\n--XyZ!!\r\n");
    // The last 11 bytes are a line break, --XyZ!! and a line break. The first piece therefore ends
    // right after the title's T, and the rest brings nothing but the broken boundary.
    QTest::addRow("broken") << broken.chopped(11) << broken.right(11);
  }
  void theFilesOfAFailedUploadAreDeletedOffTheUiThread() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, rest);
    LinkRig rig;
    rig.connectedPhone();
    FileCallWatch watch(rig.inbox());
    {
      RawHttpClient client(rig.port());
      client.send(first);
      // The filter also matches "receiving ended", so a count of one means that the file has begun
      // and not yet ended.
      QTRY_COMPARE(rig.host.calls.filter("receiving ").size(), 1);
      // In the "cut" row nothing more is sent, and the client goes at the end of the scope, inside
      // the file part.
      if (!rest.isEmpty()) {
        client.send(rest);
        QVERIFY(client.waitFor("HTTP/1.1 400"));
      }
    }
    QTRY_VERIFY(rig.host.calls.contains("receiving ended"));
    // Waits for the watched call first: until it has come, an empty main-thread list would prove
    // nothing.
    QTRY_COMPARE(watch.calls(), 1);
    QCOMPARE(watch.onMainThread(), QStringList());
  }

  void aBodyLongerThanAnnouncedIsReadOnlyAsFarAsAnnounced() {
    LinkRig rig;
    rig.connectedPhone();
    const QByteArray body = multipart({{filePart("long.mp3"), QByteArray(4000, 'l')}});
    QByteArray request = uploadRequest(body);
    // Announce 1000 bytes less than are sent: the announced body ends inside the file part.
    request.replace("Content-Length: " + QByteArray::number(body.size()),
                    "Content-Length: " + QByteArray::number(body.size() - 1000));
    RawHttpClient client(rig.port());
    client.send(request);
    // This answers the upload itself, whose announced body ended without a closing boundary. The
    // connection stays open for what follows.
    QVERIFY(client.takeResponse().startsWith("HTTP/1.1 400"));
    // What came past the announced end is read as the next request, and refused as one.
    client.send("\r\n\r\n");
    QVERIFY(client.waitForClose());
    QVERIFY(client.received().startsWith("HTTP/1.1 400"));
    QCOMPARE(rig.inboxFiles(), QStringList());
    QVERIFY(!rig.host.calls.contains("received long.mp3"));
  }

  void aStalledUploadIsCutSoThePhoneCanBeForgotten() {
    PhoneLinkServerSettings settings = loopbackLinkServer();
    settings.http.idleTimeoutMs = 300;
    LinkRig rig(settings);
    rig.connectedPhone();
    RawHttpClient stalled(rig.port());
    // The last 5000 bytes never come and the client stays connected, so it is the idle limit of
    // 300 ms that has to end the request.
    stalled.send(uploadRequest(multipart({{filePart("s.mp3"), QByteArray(10'000, 's')}})).chopped(5000));
    // Makes sure that the request was counted at all; otherwise the zero below could be the count
    // from before it arrived.
    QTRY_COMPARE(rig.server->activeRequests(), 1);
    QVERIFY(stalled.waitForClose(3000));
    QTRY_COMPARE(rig.server->activeRequests(), 0);
    QTRY_COMPARE(rig.inboxFiles(), QStringList());
  }

  void readsFileNamesFromDispositions_data() {
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QVariant>("name");
    QTest::addRow("quoted") << QByteArray("form-data; name=\"file\"; filename=\"a b.mp3\"")
                            << QVariant("a b.mp3");
    // The extended name wins even when it comes second; the "broken escape" row above has the two
    // the other way round.
    QTest::addRow("extended wins") << QByteArray("form-data; filename=\"x.mp3\"; filename*=UTF-8''y.mp3")
                                   << QVariant("y.mp3");
    QTest::addRow("extended trimmed")
        << QByteArray("form-data; filename*=UTF-8'' z.mp3 ;") << QVariant("z.mp3");
    // An invalid QVariant stands for no file name at all, which is not the same as an empty one.
    QTest::addRow("none") << QByteArray("form-data; name=\"file\"") << QVariant();
  }
  void readsFileNamesFromDispositions() {
    QFETCH(QByteArray, disposition);
    QFETCH(QVariant, name);
    // Calls the parser directly, so these rows need no server and no inbox.
    const std::optional<QString> found = LinkUpload::fileNameOf(disposition);
    QCOMPARE(found.has_value(), name.isValid());
    if (found) QCOMPARE(*found, name.toString());
  }
};

QTEST_GUILESS_MAIN(LinkUploadTest)
#include "link_upload_test.moc"
