/*
 * Checks the shell's navigation state without opening a window: what a section change closes,
 * which section a sidebar entry leads to, what Escape closes first, which focus counts as typing,
 * and which dropped paths are passed on. Each test builds its own ProviderContainer, so no flag
 * carries over to the next. The tests set providers directly, call openTab or a ShellState built
 * over the same container, then read the providers or spied signals back.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include "features/home/open_tab.h"
#include "features/home/shell_state.h"

using namespace qlm;

class ShellStateTest : public QObject {
  Q_OBJECT
 private slots:
  void openTabClosesDetailsAndKeepsPanels() {
    ProviderContainer c;
    c.read(openGroupProvider).set(GroupRef{AppSection::albums, "Abbey Road"});
    c.read(openPlaylistIdProvider).set(QString("p1"));
    // All eight flags start out true, so the checks below tell a flag that was closed from one
    // that was never set.
    for (const auto* flag : {&favoritesOpenProvider, &phoneShareOpenProvider, &phoneLinkOpenProvider,
                             &cloudBrowserOpenProvider, &nowPlayingVisibleProvider, &equalizerVisibleProvider,
                             &queuePanelVisibleProvider, &selectionModeProvider}) {
      c.read(*flag).set(true);
    }
    openTab(c, AppSection::playlists);
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::playlists);
    QVERIFY(!c.read(openGroupProvider).get());
    QVERIFY(!c.read(openPlaylistIdProvider).get());
    for (const auto* closed : {&favoritesOpenProvider, &phoneShareOpenProvider, &phoneLinkOpenProvider,
                               &cloudBrowserOpenProvider, &nowPlayingVisibleProvider}) {
      // The provider's name goes into the failure message, since every pass of the loop fails at
      // the same line.
      QVERIFY2(!c.read(*closed).get(), closed->name());
    }
    for (const auto* kept : {&equalizerVisibleProvider, &queuePanelVisibleProvider, &selectionModeProvider}) {
      QVERIFY2(c.read(*kept).get(), kept->name());
    }
  }

  void groupedEntryReturnsToTheLastSegment() {
    ProviderContainer c;
    ShellState shell(c);
    QSignalSpy tabs(&shell, &ShellState::selectedTabChanged);
    c.read(albumSegmentProvider).set(AppSection::artists);
    // Entry 3 stands for a group of sections: the stored segment picks artists, while selectedTab
    // still reports albums for the whole group.
    shell.openEntry(3);
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::artists);
    QCOMPARE(shell.selectedTab(), int(AppSection::albums));
    shell.openEntry(5);
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::settings);
    // One signal for each of the two entry changes; the spy has to exist before the first
    // openEntry to count both.
    QCOMPARE(tabs.size(), 2);
    shell.openEntry(9);  // no such entry
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::settings);
    QCOMPARE(shell.sidebarEntries().size(), 5);
    QCOMPARE(shell.sidebarEntries()[1].toMap()["label"].toString(), QString("Playlist"));
  }

  void escapeClosesOneThingAtATime() {
    ProviderContainer c;
    ShellState shell(c);
    c.read(equalizerVisibleProvider).set(true);
    c.read(nowPlayingVisibleProvider).set(true);
    // The equalizer goes first although now playing was shown after it, so the order is fixed and
    // not last opened, first closed. The result turns false once nothing is left to close.
    QVERIFY(shell.closeTopmost(nullptr));
    QVERIFY(!c.read(equalizerVisibleProvider).get());
    QVERIFY(c.read(nowPlayingVisibleProvider).get());
    QVERIFY(shell.closeTopmost(nullptr));
    QVERIFY(!c.read(nowPlayingVisibleProvider).get());
    QVERIFY(!shell.closeTopmost(nullptr));
  }

  void typingMeansFocusInsideAnEditableField() {
    ProviderContainer c;
    ShellState shell(c);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(import QtQuick
      Item { property alias field: field; property alias label: label; property alias locked: locked
        TextInput { id: field; Item { objectName: "inner" } }
        TextInput { id: locked; readOnly: true }
        Text { id: label } })",
                      QUrl());
    // Declared after the engine, so the items are destroyed before the engine they belong to.
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto* field = root->property("field").value<QQuickItem*>();
    QVERIFY(shell.isTyping(field));
    // Focus may sit on a child of the field, so the editable ancestor has to count too.
    QVERIFY(shell.isTyping(field->childItems().first()));
    QVERIFY(!shell.isTyping(root->property("label").value<QQuickItem*>()));
    QVERIFY(!shell.isTyping(root->property("locked").value<QQuickItem*>()));
    QVERIFY(!shell.isTyping(nullptr));
  }

  void dropHandsOnLocalPathsInOrder() {
    ProviderContainer c;
    ShellState shell(c);
    QSignalSpy drops(&shell, &ShellState::pathsDropped);
    shell.dragEntered();
    QVERIFY(c.read(dropHoverProvider).get());
    shell.dropped({QUrl::fromLocalFile("/music/b"), QUrl("https://example.invalid/x.mp3"),
                   QUrl::fromLocalFile("/music/a.mp3")});
    QVERIFY(!c.read(dropHoverProvider).get());
    QCOMPARE(drops.size(), 1);
    // Three URLs go in and two paths come out: the web address is left out, and "b" stays ahead of
    // "a.mp3" because the drop order is kept, not sorted.
    QCOMPARE(drops[0][0].toStringList(), QStringList({"/music/b", "/music/a.mp3"}));
    shell.dragEntered();
    shell.dragLeft();
    QVERIFY(!c.read(dropHoverProvider).get());
    // Still one: leaving clears the hover flag but hands on no paths.
    QCOMPARE(drops.size(), 1);
  }
};

QTEST_MAIN(ShellStateTest)
#include "shell_state_test.moc"
