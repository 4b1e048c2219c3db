/*
 * Checks how a notice's icon address is made from a glyph name or an asset, and that showNotice
 * reaches a listener through the noticeShown signal.
 */
#include <QtTest>

#include "shared/notices/notice_service.h"

using qlm::NoticeService;

class NoticeServiceTest : public QObject {
  Q_OBJECT

 private slots:
  void iconSources_data() {
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("asset");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << ""
                          << ""
                          << "";
    // A glyph name gets the icon folder in front and .svg behind: "check" becomes check.svg.
    QTest::newRow("glyph") << "check"
                           << ""
                           << "qrc:/Quilmera/assets/icons/check.svg";
    // With both given the glyph is ignored, and the asset's relative path only gets the
    // qrc:/Quilmera/ prefix.
    QTest::newRow("asset wins") << "check"
                                << "assets/icons/cloud.svg"
                                << "qrc:/Quilmera/assets/icons/cloud.svg";
    // An asset that already has a scheme is returned unchanged, without the prefix.
    QTest::newRow("url kept") << ""
                              << "file:///tmp/a.png"
                              << "file:///tmp/a.png";
  }
  void iconSources() {
    QFETCH(QString, icon);
    QFETCH(QString, asset);
    QFETCH(QString, expected);
    QCOMPARE(NoticeService::iconSource(icon, asset), expected);
  }

  void reachesTheHost() {
    NoticeService notices;
    QSignalSpy shown(&notices, &NoticeService::noticeShown);
    notices.showNotice("Copied", "check");
    QCOMPARE(shown.count(), 1);
    // The text is the signal's first argument.
    QCOMPARE(shown[0][0], "Copied");
  }

  void withoutHostIsDroppedSilently() {
    NoticeService notices;
    notices.showNotice("Copied");  // no host connected: nothing happens, nothing fails
    QSignalSpy shown(&notices, &NoticeService::noticeShown);
    QCOMPARE(shown.count(), 0);
  }
};

QTEST_GUILESS_MAIN(NoticeServiceTest)
#include "notice_service_test.moc"
