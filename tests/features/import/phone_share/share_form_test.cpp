// The phone-share form as drawn: each segment of the phone and direction choices shows its icon
// before its label, in reading order in both directions, tinted as its label is.

#include <QtTest>

#include "core/utils/clock.h"
#include "features/import/phone_share/phone_share_providers.h"
#include "support/phone_library.h"
#include "support/qml_harness.h"

using namespace qlm;

namespace {

// The clock stands before the harness, whose container holds the controller that was given the
// clock, so it is destroyed after both.
struct FormRig : test::PhoneLibrary {
  SystemClock clock;
  QmlHarness h{{600, 700}};
  QQuickItem* form = nullptr;

  explicit FormRig(bool rtl) {
    ProviderContainer& c = h.container();
    // The overrides must come before the load, because the page creates a PhoneShareScreenState
    // that takes its controller from this container.
    c.override(realmProvider, db);
    c.override(phoneShareControllerProvider,
               std::make_shared<PhoneShareController>(PhoneShareDeps{
                   tracks, *storage, *artwork, clock, [](QStringList) -> qlm::Task<void> { co_return; },
                   [] { return QStringList{"127.0.0.1"}; }, test::loopbackShareServer()}));
    form = h.load(QmlHarness::mirroredPage(
        "ShareForm { objectName: 'form'; width: 560; share: PhoneShareScreenState {} }", rtl));
    // A page that fails to load leaves the form null. The QML warnings printed here give the
    // reason before the test stops at its own check.
    if (!form) qWarning().noquote() << h.warnings().join('\n');
  }

  // The icons of a choice's segments in reading order, each with its segment's label.
  QList<std::pair<QString, QQuickItem*>> icons(const QString& choice, bool rtl) const {
    // Walks the item tree below the choice level by level. The order of finding does not matter,
    // as the icons are sorted by position afterwards.
    QList<std::pair<QString, QQuickItem*>> found;
    QList<QQuickItem*> pending{QmlHarness::find(form, choice)};
    while (!pending.isEmpty()) {
      QQuickItem* item = pending.takeFirst();
      if (item->objectName() == "shareChoiceIcon") found.append({item->property("asset").toString(), item});
      pending.append(item->childItems());
    }
    // The icons sit in different segments, so their own x values cannot be compared; scene
    // positions can.
    const auto x = [](QQuickItem* item) { return item->mapToScene({0, 0}).x(); };
    std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
      // Reading from right to left, the icon with the largest x comes first.
      return rtl ? x(a.second) > x(b.second) : x(a.second) < x(b.second);
    });
    return found;
  }
};

// The text item that follows `icon` in its segment.
QQuickItem* labelBeside(QQuickItem* icon) {
  // A valid "text" property is what marks the label. Either side of the icon will do here, since
  // the test checks the positions itself.
  for (QQuickItem* sibling : icon->parentItem()->childItems())
    if (sibling != icon && sibling->property("text").isValid()) return sibling;
  return nullptr;
}

}  // namespace

class ShareFormTest : public QObject {
  Q_OBJECT
 private slots:
  void eachSegmentShowsItsIcon_data() {
    QTest::addColumn<bool>("rtl");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
  }
  void eachSegmentShowsItsIcon() {
    QFETCH(bool, rtl);
    FormRig rig(rtl);
    QVERIFY(rig.form);
    // The assets are listed in reading order, so one list serves both directions: mirroring moves
    // the segments but not their sequence.
    const QList<std::pair<QString, QStringList>> choices{
        {"sharePeerPills", {"assets/icons/phone/android.svg", "assets/icons/phone/iphone.svg"}},
        {"shareDirectionPills", {"assets/icons/phone/upload.svg", "assets/icons/lists/download.svg"}}};
    for (const auto& [choice, assets] : choices) {
      const auto icons = rig.icons(choice, rtl);
      QStringList shown;
      for (const auto& [asset, icon] : icons) {
        // An image item with a wrong path would still be visible and have its width, so the
        // resource itself is looked up.
        QVERIFY2(QFile::exists(":/Quilmera/" + asset), qPrintable(asset));
        QVERIFY(icon->isVisible() && icon->width() >= 16);
        QQuickItem* label = labelBeside(icon);
        QVERIFY(label);
        const double iconX = icon->mapToScene({0, 0}).x(), labelX = label->mapToScene({0, 0}).x();
        QVERIFY2(rtl ? iconX > labelX : iconX < labelX, qPrintable(asset));  // the icon comes first
        QCOMPARE(icon->property("color").value<QColor>(), label->property("color").value<QColor>());
        shown.append(asset);
      }
      QCOMPARE(shown, assets);
    }

    // Choosing the other phone gives its icon the chosen segment's ink.
    const auto peers = rig.icons("sharePeerPills", rtl);
    // Index 1 is the iPhone in both directions, because icons() sorts by reading order. Its colour
    // is taken before the click for comparison.
    const QColor before = peers[1].second->property("color").value<QColor>();
    QTest::mouseClick(rig.h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(peers[1].second));
    QTRY_VERIFY(peers[1].second->property("color").value<QColor>() != before);
    QCOMPARE(peers[1].second->property("color").value<QColor>(),
             labelBeside(peers[1].second)->property("color").value<QColor>());
    // Checked last, so warnings from the click count as well as those from loading.
    QVERIFY(rig.h.warnings().isEmpty());
  }
};

// This test draws a window and sends mouse clicks, so it needs the full application and not the
// guiless one.
QTEST_MAIN(ShareFormTest)
#include "share_form_test.moc"
