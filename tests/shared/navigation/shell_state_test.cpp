/*
 * Checks how the shell moves between tabs, closes panels, recognises typing and stores the lyrics
 * setting. Each test makes its own Container, so no provider value passes from one to the next.
 * Tests set providers directly, act through openTab or a ShellState, and read the providers back.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lyrics/lyrics_prefs.h"
#include "shared/navigation/open_tab.h"
#include "shared/navigation/shell_state.h"

using namespace qlm;

namespace {

// A container whose preferences live in a temporary folder.
struct Container : ProviderContainer {
  QTemporaryDir dir;
  Container() {
    // The override is made in the constructor, so it is in place before a test reads any provider.
    override(sharedPreferencesProvider, PreferenceStore::open(dir.filePath("preferences.json")));
  }
};

}  // namespace

class ShellStateTest : public QObject {
  Q_OBJECT
 private slots:
  void openTabClosesDetailsAndKeepsPanels() {
    Container c;
    // The three optional values are filled first, so that the checks below see them emptied and
    // not merely never set.
    c.read(openGroupProvider).set(GroupRef{AppSection::albums, "Abbey Road"});
    c.read(openPlaylistIdProvider).set(QString("p1"));
    c.read(openSmartListProvider).set(2);
    // All nine flags start on; the first six must be off after openTab, and the last three must
    // stay on.
    for (const auto* flag :
         {&favoritesOpenProvider, &phoneShareOpenProvider, &phoneLinkOpenProvider, &cloudBrowserOpenProvider,
          &advancedSettingsOpenProvider, &nowPlayingVisibleProvider, &equalizerVisibleProvider,
          &queuePanelVisibleProvider, &selectionModeProvider}) {
      c.read(*flag).set(true);
    }
    openTab(c, AppSection::playlists);
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::playlists);
    QVERIFY(!c.read(openGroupProvider).get());
    QVERIFY(!c.read(openPlaylistIdProvider).get());
    QVERIFY(!c.read(openSmartListProvider).get());
    for (const auto* closed :
         {&favoritesOpenProvider, &phoneShareOpenProvider, &phoneLinkOpenProvider, &cloudBrowserOpenProvider,
          &advancedSettingsOpenProvider, &nowPlayingVisibleProvider}) {
      // The provider's name is the failure message, since the line is the same for each flag of
      // the loop.
      QVERIFY2(!c.read(*closed).get(), closed->name());
    }
    for (const auto* kept : {&equalizerVisibleProvider, &queuePanelVisibleProvider, &selectionModeProvider}) {
      QVERIFY2(c.read(*kept).get(), kept->name());
    }
  }

  void groupedEntryReturnsToTheLastSegment() {
    Container c;
    ShellState shell(c);
    QSignalSpy tabs(&shell, &ShellState::selectedTabChanged);
    // With artists as the stored segment, entry 3 opens the artists section, while the selected
    // tab is still albums, which stands for the whole group.
    c.read(albumSegmentProvider).set(AppSection::artists);
    shell.openEntry(3);
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::artists);
    QCOMPARE(shell.selectedTab(), int(AppSection::albums));
    shell.openEntry(5);
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::settings);
    // One change for entry 3 and one for entry 5.
    QCOMPARE(tabs.size(), 2);
    shell.openEntry(9);  // no such entry
    QCOMPARE(c.read(selectedSectionProvider).get(), AppSection::settings);
    // The last index of this list is 4, so the 5 that opened the settings above is not an index
    // into it.
    QCOMPARE(shell.sidebarEntries().size(), 5);
    QCOMPARE(shell.sidebarEntries()[1].toMap()["label"].toString(), QString("Playlist"));
  }

  void escapeClosesOneThingAtATime() {
    Container c;
    ShellState shell(c);
    c.read(equalizerVisibleProvider).set(true);
    c.read(nowPlayingVisibleProvider).set(true);
    // The result tells whether something was closed: the equalizer goes first, now playing second,
    // and the third call finds nothing and gives false.
    QVERIFY(shell.closeTopmost(nullptr));
    QVERIFY(!c.read(equalizerVisibleProvider).get());
    QVERIFY(c.read(nowPlayingVisibleProvider).get());
    QVERIFY(shell.closeTopmost(nullptr));
    QVERIFY(!c.read(nowPlayingVisibleProvider).get());
    QVERIFY(!shell.closeTopmost(nullptr));
  }

  void typingMeansFocusInsideAnEditableField() {
    Container c;
    ShellState shell(c);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(import QtQuick
      Item { property alias field: field; property alias label: label; property alias locked: locked
        TextInput { id: field; Item { objectName: "inner" } }
        TextInput { id: locked; readOnly: true }
        Text { id: label } })",
                      QUrl());
    // Declared after the engine, so the items are destroyed before it.
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto* field = root->property("field").value<QQuickItem*>();
    QVERIFY(shell.isTyping(field));
    // Focus on a child of the input counts as typing too, so the parents of the item matter and
    // not just the item.
    QVERIFY(shell.isTyping(field->childItems().first()));
    QVERIFY(!shell.isTyping(root->property("label").value<QQuickItem*>()));
    // A read-only input is of the same type as field, so the type alone does not decide.
    QVERIFY(!shell.isTyping(root->property("locked").value<QQuickItem*>()));
    QVERIFY(!shell.isTyping(nullptr));
  }

  void lyricsShortcutFlipsTheStoredSetting() {
    Container c;
    ShellState shell(c);
    QSignalSpy changes(&shell, &ShellState::lyricsPanelVisibleChanged);
    // Nothing is stored yet, so this is the default: hidden.
    QVERIFY(!shell.lyricsPanelVisible());
    shell.toggleLyricsPanel();
    QVERIFY(shell.lyricsPanelVisible());
    // Comparing with a filled optional also proves that the key was written; a missing one would
    // not pass as a default.
    QCOMPARE(c.read(sharedPreferencesProvider).getBool("lyrics_panel_visible"), std::optional(true));
    shell.toggleLyricsPanel();
    // Switching off stores false and does not remove the key.
    QCOMPARE(c.read(sharedPreferencesProvider).getBool("lyrics_panel_visible"), std::optional(false));
    QCOMPARE(changes.size(), 2);
  }
};

QTEST_MAIN(ShellStateTest)
#include "shell_state_test.moc"
