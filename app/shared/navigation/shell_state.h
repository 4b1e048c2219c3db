#pragma once
// What the main window's shell and the screens in it read and write: the section, the screen
// flags (the now-playing screen, the queue and equalizer panels, the lyrics panel), the sidebar
// entries, Escape and the typing test of the shortcuts. The shell keeps no state of its own;
// everything lives in the provider container's cells. The drop target is the home's (DropTarget).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>
#include <QVariantList>
#include <QWindow>

#include "shared/navigation/screen_flags.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class ShellState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(qlm::StateCellBase* section READ section CONSTANT)
  Q_PROPERTY(qlm::StateCellBase* nowPlayingVisible READ nowPlayingVisible CONSTANT)
  Q_PROPERTY(qlm::StateCellBase* queuePanelVisible READ queuePanelVisible CONSTANT)
  Q_PROPERTY(qlm::StateCellBase* equalizerVisible READ equalizerVisible CONSTANT)
  Q_PROPERTY(qlm::StateCellBase* selectionMode READ selectionMode CONSTANT)
  /// The now-playing screen shows lyrics in place of the artwork (a stored setting).
  Q_PROPERTY(bool lyricsPanelVisible READ lyricsPanelVisible NOTIFY lyricsPanelVisibleChanged)
  /// The sidebar entry of the selected section (albums for artists and genres).
  Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
  /// The five sidebar entries: {section, label, icon}; the label is the English text.
  Q_PROPERTY(QVariantList sidebarEntries READ sidebarEntries CONSTANT)

 public:
  explicit ShellState(ProviderContainer& c, QObject* parent = nullptr);
  static ShellState* create(QQmlEngine* qml, QJSEngine* js);

  StateCellBase* section() const { return &c_.read(selectedSectionProvider); }
  StateCellBase* nowPlayingVisible() const { return &c_.read(nowPlayingVisibleProvider); }
  StateCellBase* queuePanelVisible() const { return &c_.read(queuePanelVisibleProvider); }
  StateCellBase* equalizerVisible() const { return &c_.read(equalizerVisibleProvider); }
  StateCellBase* selectionMode() const { return &c_.read(selectionModeProvider); }
  int selectedTab() const;
  bool lyricsPanelVisible() const;
  /// Flips the stored lyrics-panel setting.
  Q_INVOKABLE void toggleLyricsPanel();
  QVariantList sidebarEntries() const;

  Q_INVOKABLE void openTab(int section);
  /// Opens entry 1 to 5 of the sidebar (the digit shortcuts).
  Q_INVOKABLE void openEntry(int number);
  /// Escape closes one thing: the equalizer panel, else the now-playing screen, else the window's
  /// full-screen state. True when it closed something.
  Q_INVOKABLE bool closeTopmost(QWindow* window);
  /// True when the focused item lies inside an editable text field.
  Q_INVOKABLE bool isTyping(QQuickItem* focused) const;

 signals:
  void selectedTabChanged();
  void lyricsPanelVisibleChanged();

 private:
  ProviderContainer& c_;
};

inline const Provider<ShellState> shellStateProvider{
    "shellStateProvider", [](ProviderContainer& c) { return std::make_shared<ShellState>(c); }};

}  // namespace qlm
