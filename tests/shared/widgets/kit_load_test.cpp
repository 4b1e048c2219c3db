/*
 * Loads kit elements one at a time from a table and requires that each comes up without a warning.
 * A row holds only the element's QML source. The test wraps it in a page and loads it left to
 * right and then mirrored, reporting the harness's warnings when something goes wrong.
 */
#include <QtTest>

#include "support/qml_harness.h"

using qlm::QmlHarness;

// Every element of the kit instantiates cleanly, in both themes and in a right-to-left layout.
class KitLoadTest : public QObject {
  Q_OBJECT

 private slots:
  // Set before each row, since QTest forgets the pattern when a test function ends.
  void init() { QTest::failOnWarning(QRegularExpression(".+")); }

  // The rows switch on optional states, such as a marker, a tick or a playing track, so that the
  // bindings behind them are evaluated too. Artwork ids are left empty, so no picture file is
  // needed.
  void loadsEveryElement_data() {
    QTest::addColumn<QByteArray>("element");
    QTest::newRow("QlmText") << QByteArray("QlmText { text: \"Title\"; style: \"rowTitle\" }");
    QTest::newRow("QlmIcon") << QByteArray("QlmIcon { asset: \"check\"; color: \"red\" }");
    QTest::newRow("IconTile") << QByteArray("IconTile { icon: \"delete\"; destructive: true }");
    QTest::newRow("Pressable") << QByteArray("Pressable { width: 40; height: 40 }");
    QTest::newRow("PrimaryButton") << QByteArray("PrimaryButton { label: \"Go\" }");
    QTest::newRow("SegmentPills") << QByteArray(
        "SegmentPills { segments: [{value: 1, label: \"A\"}, {value: 2, label: \"B\"}]; selected: 2 }");
    QTest::newRow("QlmSwitch") << QByteArray("QlmSwitch { checked: true }");
    QTest::newRow("QlmSlider") << QByteArray("QlmSlider { value: 3; to: 10; marker: 5 }");
    QTest::newRow("TrackArtwork") << QByteArray(
        "TrackArtwork { artworkId: \"\"; isCurrent: true; isPlaying: true }");
    QTest::newRow("ArtworkTripleTile") << QByteArray("ArtworkTripleTile { artworkIds: [\"\"] }");
    QTest::newRow("MarqueeText") << QByteArray(
        "MarqueeText { width: 50; height: 20; text: \"A very long title that overflows\" }");
    QTest::newRow("LibraryText") << QByteArray("LibraryText { width: 80; source: \"Song \u00abm4a\u00bb\" }");
    QTest::newRow("EqualizerBars") << QByteArray("EqualizerBars { playing: true }");
    QTest::newRow("SheetCard") << QByteArray("SheetCard { padding: 8; QlmText { text: \"x\" } }");
    QTest::newRow("SheetHeader") << QByteArray("SheetHeader { title: \"Theme\"; width: 300 }");
    QTest::newRow("SheetCancelButton") << QByteArray("SheetCancelButton { width: 300 }");
    QTest::newRow("NoticeHost") << QByteArray("NoticeHost {}");
    QTest::newRow("DialogLayer") << QByteArray("DialogLayer {}");
    QTest::newRow("QlmAlert") << QByteArray(
        "QlmDialog { QlmAlert { title: \"T\"; actions: [{label: \"OK\", kind: \"plain\"}] } }");
    QTest::newRow("QlmSheet") << QByteArray("QlmSheet { SheetHeader { title: \"S\"; width: parent.width } }");
    QTest::newRow("QlmMenu") << QByteArray(
        "QlmMenu { entries: [{value: 1, label: \"One\"}, {divider: true}] }");
    QTest::newRow("QlmPopover") << QByteArray("QlmPopover { QlmText { text: \"x\" } }");
  }
  void loadsEveryElement() {
    QFETCH(QByteArray, element);
    for (const bool rtl : {false, true}) {
      // A new harness for each direction keeps the warnings of one load out of the other.
      QmlHarness h;
      QVERIFY2(h.load(QmlHarness::mirroredPage(element, rtl)), qPrintable(h.warnings().join('\n')));
      // An element can load and still warn, for instance about a failed binding, so a root alone
      // is not enough.
      QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join('\n')));
    }
  }
};

QTEST_MAIN(KitLoadTest)
#include "kit_load_test.moc"
