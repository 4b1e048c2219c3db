/*
 * Drives the kit's QML elements with mouse, key and wheel events in a real window and checks the
 * properties, handler calls and pixels that result. Apart from the icon rendering test, each test
 * builds its own QmlHarness, loads a body wrapped by page() and finds its items by objectName.
 * Handlers in the QML write to properties of the page, and the test reads those back through the
 * loaded root. Preferences are set before the load, so that the elements come up with them. What
 * animates or loads later is awaited with the QTRY macros, and the rest is compared at once.
 */
#include <QtTest>

#include <QCoro/QCoroTask>

#include "shared/notices/notice_service.h"
#include "shared/widgets/icon_image_provider.h"
#include "support/qml_harness.h"

using namespace qlm;

// The kit's elements as a user meets them: clicks, keys, focus, placement.
class KitBehaviourTest : public QObject {
  Q_OBJECT

  static QByteArray page(const QByteArray& body, bool rtl = false) {
    // The body may declare properties as well as elements. Its handlers reach them as page.name,
    // and the tests reach the same ones through root->property().
    return QmlHarness::mirroredPage(body, rtl);
  }

  // Bars that play beside the ones watched step on the same grid: once they have stepped twice,
  // bars that wrongly went on would have moved too, however slow the machine.
  static void waitForTwoStepsOf(QQuickItem* pace) {
    // The signal belongs to the QML type and QQuickItem has no such member in C++, so the spy
    // needs the string form. It counts from here on, so a caller must change the watched bars
    // before calling.
    QSignalSpy steps(pace, SIGNAL(tChanged()));
    // At least two, not exactly two, since several steps can pass between two polls of the wait.
    QTRY_VERIFY(steps.size() >= 2);
  }

 private slots:
  // The pattern matches any warning with text in it. QTest drops it when a test function ends, so
  // it is set again in init(), which runs before each test and each data row.
  void init() { QTest::failOnWarning(QRegularExpression(".+")); }

  // One page is played through in both layouts. The order matters: the first click sets the value
  // to 50 and takes the focus, and the key press then starts from both.
  void sliderKeysClicksAndRtl() {
    for (const bool rtl : {false, true}) {
      QmlHarness h;
      QQuickItem* root = h.load(
          page("property var moves: []; property var ends: []\n"
               "QlmSlider { objectName: 'slider'; x: 50; y: 50; width: 216; height: 32; thumbSize: 16; to: "
               "100; step: 1; value: 30\n"
               "  onMoved: (v) => { page.moves.push(v); value = v }  onMoveEnded: (v) => page.ends.push(v) }",
               rtl));
      QQuickItem* slider = QmlHarness::find(root, "slider");
      QVERIFY(slider);
      // Half of the 216 px width, and so the one spot that means 50 in either direction. The y of
      // 66 is the middle of the 32 px height, 50 + 16.
      QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(50 + 108, 66));
      QCOMPARE(root->property("moves").toList().last().toDouble(), 50.0);
      // The whole list is compared, so a click has to report its end exactly once, while for the
      // moves only the last value counts.
      QCOMPARE(root->property("ends").toList(), QVariantList{50.0});
      QVERIFY(slider->hasActiveFocus());
      QTest::keyClick(h.window(), Qt::Key_Right);
      // The arrow key follows what the eye sees, not the value: mirrored, the high end lies on the
      // left, so Right takes 50 down to 49.
      QCOMPARE(slider->property("value").toDouble(), rtl ? 49.0 : 51.0);
      QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(50 + 1, 66));  // the left edge
      // One pixel in is less than half of the 16 px thumb, and still the value is exactly the end
      // of the range: 0 left to right, 100 when mirrored.
      QCOMPARE(slider->property("value").toDouble(), rtl ? 100.0 : 0.0);
    }
  }

  // With from and to both 3 there is no range to place a thumb in or to step through, so the
  // slider must report itself as not interactive and call onMoved for neither a key nor a click.
  void emptySliderIgnoresEverything() {
    QmlHarness h;
    QQuickItem* root =
        h.load(page("property int moves: 0\n"
                    "QlmSlider { objectName: 'slider'; width: 200; from: 3; to: 3; value: 3; wheel: true; "
                    "onMoved: page.moves++ }"));
    QQuickItem* slider = QmlHarness::find(root, "slider");
    QVERIFY(!slider->property("interactive").toBool());
    // The focus is forced so that the key press really reaches the slider. Without it, zero moves
    // would say nothing about key handling.
    slider->forceActiveFocus();
    QTest::keyClick(h.window(), Qt::Key_Right);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(slider));
    QCOMPARE(root->property("moves").toInt(), 0);
  }

  void wheelNudgesOnlyWhenAsked() {
    QmlHarness h;
    QQuickItem* root =
        h.load(page("QlmSlider { objectName: 'on'; y: 0; width: 200; from: 0.5; to: 2; step: 0.1; value: 1; "
                    "wheel: true; onMoved: (v) => value = v }\n"
                    "QlmSlider { objectName: 'off'; y: 60; width: 200; from: 0.5; to: 2; step: 0.1; value: "
                    "1; onMoved: (v) => value = v }"));
    for (const char* name : {"on", "off"}) {
      QQuickItem* slider = QmlHarness::find(root, name);
      const QPointF at = QmlHarness::centerOf(slider);
      // A delta of -120 is one notch of a usual wheel, turned down. The event is built by hand and
      // sent to the window, which passes it to the item under the given point.
      QWheelEvent down(at, h.window()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(h.window(), &down);
      // One notch is one step down, from 1 to 0.9, and the slider without wheel: true stays at 1.
      // Steps of 0.1 are not exact in binary, hence the fuzzy comparison.
      QVERIFY(qFuzzyCompare(slider->property("value").toDouble(), QByteArray(name) == "on" ? 0.9 : 1.0));
    }
  }

  void pressableWithoutActionGivesNoFeedback() {
    QmlHarness h;
    QQuickItem* root =
        h.load(page("property int taps: 0\n"
                    "Pressable { objectName: 'off'; enabled: false; width: 60; height: 60; Rectangle { "
                    "width: 60; height: 60 } }\n"
                    "Pressable { objectName: 'on'; x: 100; width: 60; height: 60; onTapped: page.taps++; "
                    "Rectangle { width: 60; height: 60 } }"));
    QQuickItem* off = QmlHarness::find(root, "off");
    QTest::mousePress(h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(off));
    // Feedback is a change of scale on the Pressable's first child, not on the Pressable itself,
    // so both halves of the test look there.
    QCOMPARE(off->childItems().first()->scale(), 1.0);
    QCOMPARE(off->cursor().shape(), Qt::ArrowCursor);
    // The button is let go before the next press, so that the second Pressable starts with a mouse
    // that holds nothing.
    QTest::mouseRelease(h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(off));
    QQuickItem* on = QmlHarness::find(root, "on");
    QTest::mousePress(h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(on));
    // The shrink to 0.95 may take some frames, so it is awaited while the button is still down.
    QTRY_COMPARE(on->childItems().first()->scale(), 0.95);
    QTest::mouseRelease(h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(on));
    QCOMPARE(root->property("taps").toInt(), 1);
  }

  // Enter, Return and Space press the button the keyboard is on, once per press, and go no further;
  // a held key repeats nothing, and every other key reaches the items around it.
  void theKeyboardPressesAPressableOncePerKey() {
    // The surrounding Item records each key press that the Pressable leaves unaccepted, and this
    // is how the test sees what goes further.
    QmlHarness h;
    QQuickItem* root =
        h.load(page("property int taps: 0; property var passed: []\n"
                    "Item { width: 200; height: 100; Keys.onPressed: (e) => page.passed.push(e.key)\n"
                    "  Pressable { objectName: 'on'; width: 60; height: 60; onTapped: page.taps++; "
                    "Rectangle { width: 60; height: 60 } } }"));
    QTest::keyClick(h.window(), Qt::Key_Tab);
    QVERIFY(QmlHarness::find(root, "on")->hasActiveFocus());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(h.window(), key);
    QCOMPARE(root->property("taps").toInt(), 3);
    // The last argument marks the event as an auto-repeat, which QTest::keyClick cannot send, so a
    // held key is made by hand.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCoreApplication::sendEvent(h.window(), &held);
    QTest::keyClick(h.window(), Qt::Key_A);
    QCOMPARE(root->property("taps").toInt(), 3);
    // Only the A got through. The three pressing keys and the repeated Space are missing from the
    // list, so the button kept the repeat to itself even though it did not count as a tap.
    QCOMPARE(root->property("passed").toList(), QVariantList{int(Qt::Key_A)});
  }

  void segmentPillsChooseAndShowTheSelection() {
    QmlHarness h;
    QQuickItem* root =
        h.load(page("property var picked: []\n"
                    "SegmentPills { objectName: 'pills'; width: 300; selected: 'none'\n"
                    "  segments: [{value: 'day', label: 'Day'}, {value: 'week', label: 'Week'}, {value: "
                    "'year', label: 'Year'}]\n"
                    "  onChosen: (v) => page.picked.push(v) }"));
    QQuickItem* pills = QmlHarness::find(root, "pills");
    // Three pills share 300 px, so 250 falls in the last third, on the year.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(250, 18));
    QCOMPARE(root->property("picked").toList(), QVariantList{"year"});
    int filled = 0;
    // Walks the whole tree of visual children, as the pills may sit at any depth. An item without
    // a "current" property gives an invalid variant, which reads as false and is not counted.
    QList<QQuickItem*> all{pills};
    while (!all.isEmpty()) {
      QQuickItem* item = all.takeFirst();
      if (item->property("current").toBool()) ++filled;
      all += item->childItems();
    }
    // The click changed nothing here: the handler only notes the value and never writes it to
    // "selected", which therefore still holds 'none'.
    QCOMPARE(filled, 0);  // no segment matches "none"
  }

  void missingIconIsAFilledCircle() {
    const QImage missing = IconImageProvider::render("no-such-icon", Qt::red, 20);
    // The centre takes the colour asked for, while the corner, about 13 px from the centre of a 20
    // px image, lies outside the circle and stays transparent.
    QCOMPARE(missing.pixelColor(10, 10), QColor(Qt::red));
    QCOMPARE(missing.pixelColor(0, 0).alpha(), 0);
    const QImage check = IconImageProvider::render("check", Qt::blue, 24);
    QCOMPARE(check.pixelColor(12, 3).alpha(), 0);    // above the tick: empty
    QVERIFY(check.pixelColor(9, 17).alpha() > 200);  // on the tick: drawn
    // A name made of path parts is no icon either, and gives the same filled circle as any unknown
    // name.
    QCOMPARE(IconImageProvider::render("../etc/passwd", Qt::red, 8).pixelColor(4, 4), QColor(Qt::red));
  }

  void artworkFallsBackWithoutTouchingTheStoreForNoId() {
    // The counter and the folder are declared before the harness because the lookup refers to
    // both: locals are destroyed in reverse order, so they outlive it.
    int lookups = 0;
    QTemporaryDir dir;
    QmlHarness h({400, 300}, [&](const QString& id) -> std::optional<QString> {
      ++lookups;  // like the artwork store: a file only when it exists
      const QString file = dir.filePath(id + ".img");
      return QFile::exists(file) ? std::optional<QString>(file) : std::nullopt;
    });
    QQuickItem* root =
        h.load(page("TrackArtwork { objectName: 'none'; artworkId: '' }\n"
                    "TrackArtwork { objectName: 'gone'; x: 100; artworkId: 'gone' }"));
    QTRY_COMPARE(lookups, 1);
    // Looks among the direct children for the one that has showsPicture. If none has it the answer
    // is true, so that the two checks below fail instead of passing on an element that was never
    // examined.
    auto picture = [](QQuickItem* art) {
      for (QQuickItem* child : art->childItems())
        if (child->property("showsPicture").isValid()) return child->property("showsPicture").toBool();
      return true;
    };
    QVERIFY(!picture(QmlHarness::find(root, "none")));
    QVERIFY(!picture(QmlHarness::find(root, "gone")));
    QCOMPARE(lookups, 1);  // only the id that names a file was asked for, and only once
  }

  void equalizerBarsFreezeAndResume() {
    QmlHarness h;
    QQuickItem* root =
        h.load(page("EqualizerBars { objectName: 'bars'; playing: true }\n"
                    "EqualizerBars { objectName: 'pace'; x: 60; playing: true }"));
    QQuickItem* bars = QmlHarness::find(root, "bars");
    // The bars must have moved before they are stopped, or a frozen value of 0 could not be told
    // from bars that never started.
    QTRY_VERIFY(bars->property("t").toDouble() > 0);
    bars->setProperty("playing", false);
    const double frozen = bars->property("t").toDouble();
    QVERIFY(frozen > 0);
    waitForTwoStepsOf(QmlHarness::find(root, "pace"));  // frozen bars must not move meanwhile
    QCOMPARE(bars->property("t").toDouble(), frozen);
    bars->setProperty("playing", true);
    // Any change will do, as the test does not rely on which way t runs.
    QTRY_VERIFY(bars->property("t").toDouble() != frozen);
    // A second window holds bars whose "playing" was never set, next to a pair that does play and
    // so measures the time.
    QmlHarness fresh;
    QQuickItem* freshRoot =
        fresh.load(page("EqualizerBars { objectName: 'bars' }\n"
                        "EqualizerBars { objectName: 'pace'; x: 60; playing: true }"));
    QQuickItem* still = QmlHarness::find(freshRoot, "bars");
    waitForTwoStepsOf(QmlHarness::find(freshRoot, "pace"));  // bars that never played must not start
    QCOMPARE(still->property("t").toDouble(), 0.0);
  }

  // The widths lie far to either side of what the texts need, so the outcome does not hinge on the
  // exact font metrics.
  void marqueeScrollsOnlyWhenTooLong() {
    QmlHarness h;
    QQuickItem* root =
        h.load(page("MarqueeText { objectName: 'fits'; width: 300; height: 20; text: 'Short' }\n"
                    "MarqueeText { objectName: 'long'; y: 40; width: 60; height: 20; text: 'A title far too "
                    "long for sixty pixels' }"));
    QVERIFY(!QmlHarness::find(root, "fits")->property("overflows").toBool());
    QQuickItem* longOne = QmlHarness::find(root, "long");
    QVERIFY(longOne->property("overflows").toBool());
    QVERIFY(longOne->property("extent").toDouble() > 0);
  }

  // A title is text, whatever it holds: markup in a song's tags is shown as it stands and loads
  // nothing (an image it names would be fetched, from disk or the network).
  void aMarqueeShowsMarkupAsText() {
    QmlHarness h;
    QTemporaryDir dir;
    // The markup uses double quotes because the title is put into a single-quoted QML string
    // below. The image it names does not exist, so an attempt to load it would end in a warning,
    // which init() turns into a failure.
    const QString title = "<img src=\"" + QUrl::fromLocalFile(dir.filePath("missing.png")).toString() +
                          "\" width=500 height=500><b>Bold</b>";
    QQuickItem* root = h.load(
        page("MarqueeText { objectName: 'title'; width: 300; height: 20; text: '" + title.toUtf8() + "' }"));
    QQuickItem* marquee = QmlHarness::find(root, "title");
    QCOMPARE(marquee->property("text").toString(), title);
    QVERIFY(marquee->property("overflows").toBool());  // the whole markup is on the line
  }

  // A marquee whose text fits stands at the layout's start: the left edge, or the right one when
  // mirrored. One whose text is too long shows, at rest, the same pixels as that text's
  // beginning drawn in a box wide enough: its left end for a Latin title, its right end for an
  // Arabic one, whichever way the layout runs.
  void marqueeShowsItsTextsBeginning_data() {
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("titleFromRight");
    const QString latin = "Kind of Blue, the whole session";
    const QString arabic = QString::fromUtf8(
        "\u0623\u063a\u0646\u064a\u0629 \u0637\u0648\u064a\u0644\u0629 "
        "\u062c\u062f\u0627 \u0644\u0627 \u062a\u062a\u0633\u0639 "
        "\u0647\u0646\u0627");
    QTest::newRow("latin, left to right") << false << latin << false;
    QTest::newRow("latin, mirrored") << true << latin << false;
    QTest::newRow("arabic, left to right") << false << arabic << true;
    QTest::newRow("arabic, mirrored") << true << arabic << true;
  }
  void marqueeShowsItsTextsBeginning() {
    QFETCH(bool, rtl);
    QFETCH(QString, title);
    QFETCH(bool, titleFromRight);
    // 500 px across leaves room for the reference box, which runs from 20 to 420.
    QmlHarness h({500, 200});
    const QByteArray quoted = "'" + title.toUtf8() + "'";
    // The third marquee is the reference. It is mirrored by the direction of its title and not by
    // that of the page, so its text begins at the left edge, 20, for Latin and at the right edge,
    // 420, for Arabic.
    QQuickItem* root = h.load(
        page("Rectangle { anchors.fill: parent; color: 'white' }\n"
             "MarqueeText { objectName: 'fits'; x: 20; y: 20; width: 300; height: 20; color: 'black'; text: "
             "'Short' }\n"
             "MarqueeText { objectName: 'long'; x: 20; y: 60; width: 60; height: 20; color: 'black'; text: " +
                 quoted +
                 " }\n"
                 "MarqueeText { objectName: 'wide'; x: 20; y: 100; width: 400; height: 20; color: 'black'; "
                 "text: " +
                 quoted + "; LayoutMirroring.childrenInherit: true; LayoutMirroring.enabled: " +
                 (titleFromRight ? "true" : "false") + " }",
             rtl));
    // The comparison below means something only if the narrow box cuts the text off and the wide
    // one does not.
    QVERIFY(QmlHarness::find(root, "long")->property("overflows").toBool());
    QVERIFY(!QmlHarness::find(root, "wide")->property("overflows").toBool());
    const QImage shot = h.window()->grabWindow();
    // Both start outside the scanned columns, 20 to 319, so a picture without any ink fails the
    // check in either layout.
    int left = 500, right = -1;
    for (int x = 20; x < 320; ++x) {
      for (int y = 20; y < 40; ++y) {
        if (qGray(shot.pixel(x, y)) < 128) {
          left = qMin(left, x);
          right = qMax(right, x);
        }
      }
    }
    const QString ink = QString("ink from %1 to %2").arg(left).arg(right);
    // The box spans 20 to 320. Ink must begin within 10 px of its left edge or, when mirrored, end
    // within 10 px of its right one, and must also keep clear of the far side.
    QVERIFY2(rtl ? right >= 310 && left > 200 : left <= 30 && right < 140, qPrintable(ink));
    // The long one's inner 54 px (its 3 % fades left out) against the same stretch of the wide one.
    const int wideStart = titleFromRight ? 20 + 400 - 60 : 20;
    // For an Arabic title wideStart is 360, so columns 363 to 416 of the wide box are held against
    // 23 to 76 of the narrow one. For a Latin title both stretches start at 23. The rows differ by
    // the 40 px between the two boxes.
    QCOMPARE(shot.copy(20 + 3, 60, 54, 20), shot.copy(wideStart + 3, 100, 54, 20));
  }

  void fixedAndDefaultTextSizesIgnoreTheSetting() {
    QmlHarness h;
    // The setter returns a coroutine task. Waiting for it makes sure the setting is in place
    // before any text is created.
    QCoro::waitFor(h.preferences().setInt("text_size", 2));
    // The third text is made by a Repeater inside a Column, so the size rule also has to reach
    // delegates that are nested and created later.
    QQuickItem* root =
        h.load(page("QlmText { objectName: 'scaled'; text: 'A'; size: 17 }\n"
                    "FixedTextSize { y: 40; QlmText { objectName: 'fixed'; text: 'A'; size: 17 } }\n"
                    "DefaultTextSize { y: 80; Column { Repeater { model: 1; QlmText { objectName: 'default'; "
                    "text: 'A'; size: 17 } } } }"));
    auto pixels = [&](const char* name) {
      return QmlHarness::find(root, name)->property("font").value<QFont>().pixelSize();
    };
    // The same size of 17 gives three results: 19 under the chosen setting, 17 where the size is
    // fixed and 16 at the default setting, which is therefore not the same as leaving the size
    // unscaled.
    QCOMPARE(pixels("scaled"), 19);
    QCOMPARE(pixels("fixed"), 17);
    QCOMPARE(pixels("default"), 16);
  }

  // A tooltip reads in both themes: its box is the theme's tooltip colour, set off from the page
  // by its edge, and its text stands out from the box.
  void tooltipsReadInBothThemes_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QColor>("box");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << "light" << QColor(0xFF, 0xFF, 0xFF) << QColor(0, 0, 0);
    QTest::newRow("dark") << "dark" << QColor(0x2C, 0x2C, 0x30) << QColor(0xFF, 0xFF, 0xFF);
  }
  void tooltipsReadInBothThemes() {
    QFETCH(QString, theme);
    QFETCH(QColor, box);
    QFETCH(QColor, text);
    QmlHarness h({400, 300});
    QCoro::waitFor(h.preferences().setString("theme_mode", theme));
    QQuickItem* root =
        h.load(page("Rectangle { anchors.fill: parent; color: Theme.background }\n"
                    "Item { objectName: 'anchor'; x: 150; y: 150; width: 40; height: 40\n"
                    "  QlmToolTip { objectName: 'tip'; text: 'Hide Lyrics'; shown: true } }"));
    // Searched for as a plain QObject, because a popup is not itself a visual item.
    QObject* tip = root->findChild<QObject*>("tip");
    QVERIFY(tip);
    QTRY_VERIFY_WITH_TIMEOUT(tip->property("opened").toBool(), 2000);
    QTRY_VERIFY(tip->property("width").toDouble() > 40);
    QQuickItem* anchor = QmlHarness::find(root, "anchor");
    // A popup's x and y count from its parent item, so the anchor maps them to the window.
    const QRectF area =
        anchor->mapRectToScene(QRectF(tip->property("x").toDouble(), tip->property("y").toDouble(),
                                      tip->property("width").toDouble(), tip->property("height").toDouble()));
    QVERIFY2(area.width() > 40 && area.height() >= 20,
             qPrintable(QString("%1 x %2").arg(area.width()).arg(area.height())));
    const QImage shot = h.window()->grabWindow().copy(area.toAlignedRect());
    // The largest difference in any one channel. Between the dark box (44, 44, 48) and white text
    // it is 211.
    const auto distance = [](QColor a, QColor b) {
      return qMax(qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
    };
    // Three pixels in is past the edge line but still before the text, so this is the bare box.
    QVERIFY2(distance(shot.pixelColor(3, shot.height() / 2), box) <= 3,
             qPrintable(shot.pixelColor(3, 10).name()));
    // Smoothed glyphs may hold no pixel of the pure text colour, so a distance of 40 is allowed.
    // The box fill alone cannot pass, being 255 away from the text in light and 211 in dark.
    int closestToText = 255;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        closestToText = qMin(closestToText, distance(shot.pixelColor(x, y), text));
    QVERIFY2(closestToText <= 40, qPrintable(QString::number(closestToText)));
    if (!qEnvironmentVariableIsEmpty("QLM_SCREENSHOT_DIR"))
      h.window()->grabWindow().save(qEnvironmentVariable("QLM_SCREENSHOT_DIR") + "/kit-" + theme +
                                    "-tooltip.png");
  }

  void noticesReplaceEachOtherAndLetClicksThrough() {
    QmlHarness h;
    QQuickItem* root =
        h.load(page("property int clicks: 0\n"
                    "MouseArea { anchors.fill: parent; onClicked: page.clicks++ }\n"
                    "NoticeHost { objectName: 'host' }"));
    // The service comes from the harness's own container, the one its page works with.
    NoticeService& notices = h.container().read(noticeServiceProvider);
    // The host is looked for below every top-level item of the window and not just below the page,
    // and the first match is kept.
    QQuickItem* host = nullptr;
    for (QQuickItem* child : h.window()->contentItem()->childItems())
      if (!host) host = QmlHarness::find(child, "host");
    QVERIFY(host);
    notices.showNotice("First");
    QTRY_VERIFY(host->property("life").toDouble() > 0.05);  // the first has been up a while
    const double firstLife = host->property("life").toDouble();
    notices.showNotice("Second, a much longer notice that has to wrap inside the box of the notice", "check");
    // Read straight after the call, with no turn of the event loop in between, so the text and the
    // restarted life must already be in place.
    QCOMPARE(host->property("text").toString().left(6), "Second");
    // The second one starts its own 1.5 s instead of ending with the first.
    QVERIFY2(host->property("life").toDouble() < firstLife / 10, qPrintable(QString::number(firstLife)));
    QVERIFY(host->isVisible());
    // The notice is still up at this point, so the click has to pass the host to reach the
    // MouseArea that fills the page.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(300, 250));
    QCOMPARE(root->property("clicks").toInt(), 1);
    QTRY_VERIFY(!host->isVisible());
  }
};

QTEST_MAIN(KitBehaviourTest)
#include "kit_behaviour_test.moc"
