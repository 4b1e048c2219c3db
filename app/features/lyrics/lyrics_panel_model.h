#pragma once
// The lyrics panel's view of the lyrics controller (QML `LyricsPanelModel`): which of its views
// shows, the lines with the active ones marked, the message and buttons of the message views, the
// menu's entries and what a chosen entry does, the timing bar's text, seeking by a line, and the
// controller's notices while a panel is on screen. Rules live here; LyricsPanel.qml lays out.
//
// UI thread; one value in the provider container.

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/lyrics/lyric_lines_model.h"
#include "shared/widgets/menu_entry.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class LyricsController;
class LyricsActiveRange;
class BoolPref;
class ReducedMotion;

class LyricsPanelModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  /// "unavailable", "loading", "searching", "empty", "instrumental", "synced", "plain" or "failed".
  Q_PROPERTY(QString view READ view NOTIFY changed)
  /// The track the view belongs to, empty without one; a new value means a fresh lyrics view.
  Q_PROPERTY(QString trackId READ trackId NOTIFY changed)
  /// The view and the track together: a new value means a fresh view (scrolled to its start).
  Q_PROPERTY(QString viewKey READ viewKey NOTIFY viewKeyChanged)
  /// The title of the message views ("No lyrics", "Instrumental", a failure's message).
  Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY textsChanged)
  /// The empty view after an online search found nothing.
  Q_PROPERTY(bool searchedOnline READ searchedOnline NOTIFY changed)
  /// Versions were loaded and there is at least one.
  Q_PROPERTY(bool hasVersions READ hasVersions NOTIFY changed)
  Q_PROPERTY(qlm::LyricLinesModel* lines READ lines CONSTANT)
  /// The first and last active line, -1 when none is.
  Q_PROPERTY(int activeFirst READ activeFirst NOTIFY activeChanged)
  Q_PROPERTY(int activeLast READ activeLast NOTIFY activeChanged)
  /// How long a line takes to come into or leave the highlight: 250 ms, or 0 (at once) while the
  /// desktop asks for reduced motion.
  Q_PROPERTY(int highlightFadeMs READ highlightFadeMs NOTIFY highlightFadeChanged)
  /// The lyrics come from LRCLIB: they end with its attribution.
  Q_PROPERTY(bool fromLrclib READ fromLrclib NOTIFY changed)
  Q_PROPERTY(int offsetMs READ offsetMs NOTIFY changed)
  Q_PROPERTY(QString offsetText READ offsetText NOTIFY textsChanged)
  /// The text on show, time tags included, for the edit dialog; empty when none shows.
  Q_PROPERTY(QString shownText READ shownText NOTIFY changed)
  Q_PROPERTY(QString disclosure READ disclosure NOTIFY textsChanged)

 public:
  explicit LyricsPanelModel(ProviderContainer& c);
  static LyricsPanelModel* create(QQmlEngine* qml, QJSEngine* js);

  QString view() const;
  QString trackId() const;
  QString viewKey() const { return viewKey_; }
  QString messageTitle() const;
  bool searchedOnline() const;
  bool hasVersions() const;
  LyricLinesModel* lines() { return &lines_; }
  int activeFirst() const;
  int activeLast() const;
  int highlightFadeMs() const;
  bool fromLrclib() const;
  int offsetMs() const;
  QString offsetText() const;
  QString shownText() const;
  QString disclosure() const;

  /// The menu's entries for the state on show; remembers the automatic-search value they show.
  Q_INVOKABLE QList<qlm::MenuEntry> menuEntries();
  /// The id of the current queue item, empty without one: the menu remembers it when it opens.
  Q_INVOKABLE QString currentTrackId() const;
  /// Carries out a chosen menu entry, unless the current item is no longer `openedFor`. Gives
  /// what the panel itself must open: "edit", "details", "versions", "timing", or "" for nothing.
  Q_INVOKABLE QString chooseMenu(const QString& value, const QString& openedFor);

  Q_INVOKABLE void searchOnline();
  /// Plays from the start of line `row` of the synced lyrics.
  Q_INVOKABLE void seekToLine(int row);
  Q_INVOKABLE void nudgeOffset(int deltaMs);
  Q_INVOKABLE void resetOffset();
  /// The cover art takes the panel's place again.
  Q_INVOKABLE void showArtwork();

  /// A panel came on screen or went: lyrics notices show only while one is.
  Q_INVOKABLE void panelShown() { ++panelsShown_; }
  Q_INVOKABLE void panelHidden() { panelsShown_ = std::max(0, panelsShown_ - 1); }

  /// The edge fade's opacity at `fraction` of a view's height, for a fade ending at `fadeEnd`.
  Q_INVOKABLE static double edgeOpacity(double fraction, double fadeEnd);

 signals:
  void changed();
  void viewKeyChanged();
  void activeChanged();
  void highlightFadeChanged();
  /// The texts of the message views and the timing bar: with the state or the interface language.
  void textsChanged();

 private:
  void follow();
  void start(Task<> work, const char* operation);

  ProviderContainer& c_;
  LyricsController& controller_;
  LyricsActiveRange& range_;
  BoolPref& autoSearch_;
  ReducedMotion& motion_;
  LyricLinesModel lines_;
  QString viewKey_;
  bool menuShowedAuto_ = false;
  int panelsShown_ = 0;
};

inline const Provider<LyricsPanelModel> lyricsPanelModelProvider{
    "lyricsPanelModelProvider", [](ProviderContainer& c) { return std::make_shared<LyricsPanelModel>(c); }};

}  // namespace qlm
