// The keyboard and width rules of QlmMenu, and the entries it is given.

#include <QFontMetricsF>
#include <QJSEngine>
#include <QtTest>

#include "shared/widgets/menu_builder.h"
#include "shared/widgets/menu_rules.h"

using namespace qlm;

namespace {

// A menu from a pattern: "i" an item, "x" a disabled item, "c" a ticked item, "k" a ticked
// disabled item, "|" a divider.
QList<MenuEntry> menuOf(const QString& pattern) {
  // Each character adds exactly one entry, so an entry's index equals its place in the pattern,
  // dividers included. An item's value is that index too: "i|i" gives items 0 and 2.
  MenuBuilder menu;
  for (const QChar c : pattern) {
    if (c == '|')
      menu.divider();
    else
      menu.item(int(menu.entries().size()), QStringLiteral("Entry"))
          .enabled(c == 'i' || c == 'c')
          .checked(c == 'c' || c == 'k');
  }
  return menu.entries();
}

// A fixed pixel size keeps the widths independent of the application's default font. Should the
// family be missing, Qt substitutes another, and expected and actual widths still come from the
// same one.
QFont menuFont() {
  QFont font(QStringLiteral("Roboto"));
  font.setPixelSize(15);
  return font;
}

}  // namespace

// No menu is opened here. The rules are static functions over a list of entries, so a row needs
// only a pattern or a label and the result.
class MenuRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Indexes count every entry. As input, -1 stands for nothing focused, and as a result, for
  // nothing to focus. In "ixxi", going up from 3 passes over 2 and 1 and lands on 0.
  void keysMoveAmongTheEnabledItems_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("expected");
    QTest::newRow("down from none: the first item") << "iii" << -1 << 1 << 0;
    QTest::newRow("up from none: the last item") << "iii" << -1 << -1 << 2;
    QTest::newRow("down") << "iii" << 0 << 1 << 1;
    QTest::newRow("up") << "iii" << 2 << -1 << 1;
    QTest::newRow("down wraps to the top") << "iii" << 2 << 1 << 0;
    QTest::newRow("up wraps to the bottom") << "iii" << 0 << -1 << 2;
    QTest::newRow("dividers are skipped") << "i|i" << 0 << 1 << 2;
    QTest::newRow("disabled items are skipped") << "ixxi" << 3 << -1 << 0;
    QTest::newRow("a leading label and divider are skipped") << "x|ii" << -1 << 1 << 2;
    QTest::newRow("up from none past a trailing divider") << "ii|" << -1 << -1 << 1;
    // The search goes all the way round and may end where it began.
    QTest::newRow("one item stays") << "i" << 0 << 1 << 0;
    // With no enabled item the search has to stop after one round, and an empty menu has no index
    // to wrap to at all.
    QTest::newRow("nothing to focus") << "x|x" << -1 << 1 << -1;
    QTest::newRow("empty menu") << "" << -1 << 1 << -1;
    QTest::newRow("empty menu, up") << "" << -1 << -1 << -1;
  }
  void keysMoveAmongTheEnabledItems() {
    QFETCH(QString, menu);
    QFETCH(int, focused);
    QFETCH(int, direction);
    QFETCH(int, expected);
    QCOMPARE(MenuRules::moveTarget(menuOf(menu), focused, direction), expected);
  }

  void theMenuOpensOnItsTickedItemElseItsFirstEnabledOne_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("expected");
    QTest::newRow("no tick: the first item") << "iii" << 0;
    QTest::newRow("the ticked last item") << "iic" << 2;
    QTest::newRow("the ticked middle item") << "ici" << 1;
    QTest::newRow("no tick, a leading label and divider") << "x|ii" << 2;
    // Entry 0 is ticked but cannot be chosen and entry 1 is a divider, so the menu opens on 2.
    QTest::newRow("a ticked disabled item is passed over") << "k|ii" << 2;
    QTest::newRow("nothing to focus") << "x|x" << -1;
    QTest::newRow("empty menu") << "" << -1;
  }
  void theMenuOpensOnItsTickedItemElseItsFirstEnabledOne() {
    QFETCH(QString, menu);
    QFETCH(int, expected);
    QCOMPARE(MenuRules::openingItem(menuOf(menu)), expected);
  }

  void theWidestEntrySetsTheWidth() {
    const QFont font = menuFont();
    const QFontMetricsF metrics(font);
    const QString longest = QStringLiteral("Search with Different Details");
    MenuBuilder menu;
    menu.item(1, QStringLiteral("Edit"), MenuBuilder::listIcon("edit"));
    menu.divider();
    menu.item(2, longest, MenuBuilder::listIcon("text-fields")).checked();
    menu.item(3, longest);  // no icon, no check: narrower
    // The second item decides. It has the same text as the third but also an icon and a tick, and
    // so asks for more room.
    const double expected = 24 + 28 + metrics.horizontalAdvance(longest) + 28;
    QCOMPARE(MenuRules::widestEntry(menu.entries(), font), expected);
    // The expected width is clamped here as well, because whether it exceeds 320 depends on the
    // font in use.
    QCOMPARE(MenuRules::panelWidth(menu.entries(), font), qBound(240.0, expected, 320.0));
  }

  void theWidthStaysWithinItsBounds_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("expected");
    QTest::newRow("short") << "Off" << 240.0;
    QTest::newRow("long") << QString(80, 'W') << 320.0;
    // A null string, unlike any label, tells the test to build a menu without entries.
    QTest::newRow("empty menu") << QString() << 240.0;
  }
  void theWidthStaysWithinItsBounds() {
    QFETCH(QString, label);
    QFETCH(double, expected);
    const QList<MenuEntry> entries =
        label.isNull() ? QList<MenuEntry>() : MenuBuilder().item(1, label).entries();
    QCOMPARE(MenuRules::panelWidth(entries, menuFont()), expected);
  }

  // The widest entry may be 0, while the panel made from it still gets its minimum of 240.
  void aDividerAsksForNoWidth() {
    QCOMPARE(MenuRules::widestEntry(menuOf("|"), menuFont()), 0.0);
    QCOMPARE(MenuRules::widestEntry({}, menuFont()), 0.0);
  }

  // Menus written in QML give objects: only false disables, only true checks or divides.
  void entriesReadFromJavaScriptObjects_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("expected");
    QTest::newRow("an item") << "{value: 1, label: 'One', icon: 'a.svg'}"
                             << "1 One a.svg enabled";
    // A divider reads as enabled because a field that is not given leaves an entry enabled.
    QTest::newRow("a divider") << "{divider: true}"
                               << "divider enabled";
    QTest::newRow("disabled") << "{value: 'v', label: 'L', enabled: false}"
                              << "v L";
    QTest::newRow("a missing label") << "{value: 'v'}"
                                     << "v enabled";
    QTest::newRow("checked and destructive") << "{value: 'v', label: 'L', checked: true, destructive: true}"
                                             << "v L checked destructive enabled";
    // The number 1 does not tick the entry and the number 0 does not disable it.
    QTest::newRow("truthy is not true") << "{value: 'v', checked: 1, enabled: 0}"
                                        << "v enabled";
  }
  void entriesReadFromJavaScriptObjects() {
    QFETCH(QString, object);
    QFETCH(QString, expected);
    QJSEngine engine;
    // The parentheses make the engine read the braces as an object and not as a block of
    // statements.
    QVariant fields = engine.evaluate("(" + object + ")").toVariant();
    // convert() changes the variant in place and says whether it worked. Without the check, a
    // failed conversion would show up below only as an entry with default fields.
    QVERIFY(fields.convert(QMetaType::fromType<MenuEntry>()));  // as QML hands a list of objects over
    const MenuEntry e = fields.value<MenuEntry>();
    QStringList read{e.value.toString(), e.label};
    if (!e.icon.isEmpty()) read << e.icon;
    if (e.checked) read << "checked";
    if (e.destructive) read << "destructive";
    if (e.divider) read << "divider";
    if (e.enabled) read << "enabled";
    // Dropping the empty parts keeps a missing value or label from leaving stray spaces in the
    // joined text.
    read.removeAll(QString());
    QCOMPARE(read.join(' '), expected);
  }

  void groupsAreDividedOnlyAfterOthers() {
    MenuBuilder menu;
    // The first group() has nothing before it and adds no divider, while the second adds one: A,
    // divider, B. The destructive mark goes to the item added last and leaves A alone.
    menu.group().item(1, "A").group().item(2, "B").destructive();
    const QList<MenuEntry> entries = menu.entries();
    QCOMPARE(entries.size(), 3);
    QVERIFY(!entries[0].divider && entries[1].divider && entries[2].destructive);
    QVERIFY(!entries[0].destructive);
  }

  void theSortOrderEntriesComeBackAsTheirDirection() {
    // Asked for false, the builder ticks the second entry, whose value reads back as false. The
    // first one stands for true.
    const QList<MenuEntry> order = MenuBuilder().sortOrder(false).entries();
    QCOMPARE(order.size(), 2);
    QVERIFY(!order[0].checked && order[1].checked);
    QCOMPARE(MenuBuilder::chosenSortOrder(order[0].value), std::optional(true));
    QCOMPARE(MenuBuilder::chosenSortOrder(order[1].value), std::optional(false));
    // An empty optional means that the value is no sort direction, which a plain bool could not
    // tell apart from false.
    QCOMPARE(MenuBuilder::chosenSortOrder(QVariant()), std::nullopt);
    QCOMPARE(MenuBuilder::chosenSortOrder(QStringLiteral("field:1")), std::nullopt);
  }
};

// Font metrics need a GUI application, which this macro creates.
QTEST_MAIN(MenuRulesTest)
#include "menu_rules_test.moc"
