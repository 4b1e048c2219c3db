/*
 * Turns the lyrics controller's state into the values, lines and menu that QML shows, and turns
 * the user's choices back into controller calls. A state change runs follow(), which refills the
 * line model and then signals; the getters mostly read the controller afresh, so little is stored
 * here. The active range arrives on its own signal and touches only the line marks. For the menu,
 * menuEntries() comes first and chooseMenu() second, because the latter relies on the
 * automatic-search value remembered by the former. Asynchronous work goes through start() and runs
 * in the background.
 */
#include "features/lyrics/lyrics_panel_model.h"

#include <algorithm>

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/lyrics/lrclib_config.h"
#include "core/playback/playback_controller.h"
#include "core/theme/reduced_motion.h"
#include "core/ui/background_task.h"
#include "core/ui/user_notices.h"
#include "core/utils/log_categories.h"
#include "features/lyrics/lyrics_providers.h"
#include "features/lyrics/lyrics_texts.h"
#include "shared/widgets/menu_builder.h"

namespace qlm {
namespace {

// Visitor over the controller's panel state. Having no catch-all overload, it stops compiling when
// a new state is added without a name. Lyrics on show give two names, depending on whether they
// are synced.
struct ViewName {
  QString operator()(const LyricsUnavailable&) const { return QStringLiteral("unavailable"); }
  QString operator()(const LyricsLoading&) const { return QStringLiteral("loading"); }
  QString operator()(const LyricsSearching&) const { return QStringLiteral("searching"); }
  QString operator()(const LyricsEmpty&) const { return QStringLiteral("empty"); }
  QString operator()(const LyricsInstrumental&) const { return QStringLiteral("instrumental"); }
  QString operator()(const LyricsShowing& s) const {
    return s.parsed.synced ? QStringLiteral("synced") : QStringLiteral("plain");
  }
  QString operator()(const LyricsFailed&) const { return QStringLiteral("failed"); }
};

/// The controller's operations say whether they saved; the panel has nothing to do with that.
Task<> withoutResult(Task<bool> operation) { co_await operation; }

}  // namespace

LyricsPanelModel::LyricsPanelModel(ProviderContainer& c)
    : c_(c),
      controller_(c.read(lyricsControllerProvider)),
      range_(c.read(lyricsActiveRangeProvider)),
      autoSearch_(c.read(lyricsAutoSearchProvider)),
      motion_(c.read(reducedMotionProvider)) {
  connect(&controller_, &LyricsController::stateChanged, this, &LyricsPanelModel::follow);
  connect(&range_, &LyricsActiveRange::rangeChanged, this, [this] {
    lines_.setActive(range_.range());
    emit activeChanged();
  });
  connect(&motion_, &ReducedMotion::changed, this, &LyricsPanelModel::highlightFadeChanged);
  connect(&L10n::instance(), &L10n::changed, this, &LyricsPanelModel::textsChanged);
  connect(&c.read(lyricsNoticeProvider), &LyricsNotices::noticeGiven, this,
          [this](const LyricsNotice& notice) {
            // With no panel on screen the notice is dropped, not kept for later. A count rather
            // than a flag lets one panel go while another is still shown.
            if (panelsShown_ > 0) c_.read(userNoticesProvider).showNotice(notice.text);
          });
  // The signals report only later changes, so the state that already exists is taken over here.
  follow();
}

LyricsPanelModel* LyricsPanelModel::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, lyricsPanelModelProvider);
}

void LyricsPanelModel::follow() {
  const LyricsShowing* showing = showingOf(controller_.state().panel);
  // Any state without lyrics empties the model, so that no lines of the previous track remain.
  lines_.setLines(showing ? showing->parsed : ParsedLyrics{});
  // The marks are set again after the lines, because the range may stay the same while the rows
  // are replaced.
  lines_.setActive(range_.range());
  // A new view first, so that the old one does not change its content on its way out.
  if (QString key = view() + u'/' + trackId(); key != viewKey_) {
    // Synced lyrics of track "42" give "synced/42". A timing change keeps that key, so the view is
    // not started afresh, while a new track or another view changes it.
    viewKey_ = std::move(key);
    emit viewKeyChanged();
  }
  emit changed();
  emit textsChanged();
  emit activeChanged();
}

QString LyricsPanelModel::view() const { return std::visit(ViewName{}, controller_.state().panel); }

QString LyricsPanelModel::trackId() const { return controller_.state().trackId.value_or(QString()); }

QString LyricsPanelModel::messageTitle() const {
  const LyricsPanelState& panel = controller_.state().panel;
  // Checked from the most specific state down; the last return serves the remaining states,
  // including an empty view that was not searched online.
  if (const auto* failed = std::get_if<LyricsFailed>(&panel)) return LyricsException(failed->error).message();
  if (std::holds_alternative<LyricsInstrumental>(panel)) return qlm::tr("Instrumental");
  if (searchedOnline()) return qlm::tr("No lyrics found");
  return qlm::tr("No lyrics");
}

bool LyricsPanelModel::searchedOnline() const {
  const auto* empty = std::get_if<LyricsEmpty>(&controller_.state().panel);
  return empty && empty->searchedOnline;
}

bool LyricsPanelModel::hasVersions() const {
  const auto& candidates = controller_.state().candidates;
  // Versions not loaded yet and a loaded but empty list both count as none.
  return candidates && !candidates->isEmpty();
}

int LyricsPanelModel::activeFirst() const { return range_.range() ? range_.range()->first : -1; }
int LyricsPanelModel::activeLast() const { return range_.range() ? range_.range()->last : -1; }

int LyricsPanelModel::highlightFadeMs() const { return motion_.asked() ? 0 : 250; }

bool LyricsPanelModel::fromLrclib() const {
  const LyricsShowing* showing = showingOf(controller_.state().panel);
  return showing && showing->source == LyricsSource::online;
}

int LyricsPanelModel::offsetMs() const {
  const LyricsShowing* showing = showingOf(controller_.state().panel);
  return showing ? int(showing->offsetMs) : 0;
}

QString LyricsPanelModel::offsetText() const { return formatLyricsOffset(offsetMs()); }

QString LyricsPanelModel::shownText() const {
  const LyricsShowing* showing = showingOf(controller_.state().panel);
  return showing ? showing->text : QString();
}

QString LyricsPanelModel::disclosure() const { return lyricsDisclosure(c_.read(lrclibConfigProvider)); }

QList<MenuEntry> LyricsPanelModel::menuEntries() {
  const LyricsPanelState& panel = controller_.state().panel;
  const bool showing = showingOf(panel) != nullptr;
  const bool searching = std::holds_alternative<LyricsSearching>(panel);
  // Remembered so that chooseMenu() can flip the value the user saw, even if the preference
  // changes while the menu is open.
  menuShowedAuto_ = autoSearch_.value();
  MenuBuilder menu;
  menu.item(QStringLiteral("edit"), showing ? qlm::tr("Edit Lyrics") : qlm::tr("Add Lyrics"),
            MenuBuilder::listIcon("edit"));
  menu.item(QStringLiteral("search"), fromLrclib() ? qlm::tr("Search Again") : qlm::tr("Search Online"),
            MenuBuilder::listIcon("search"))
      .enabled(!searching);
  menu.item(QStringLiteral("details"), qlm::tr("Search with Different Details"),
            MenuBuilder::listIcon("text-fields"))
      .enabled(!searching);
  menu.item(QStringLiteral("auto"), qlm::tr("Search Automatically"), MenuBuilder::listIcon("history"))
      .checked(menuShowedAuto_);
  menu.item(QStringLiteral("versions"), qlm::tr("Choose a Version"), MenuBuilder::listIcon("subject"));
  // Only synced lyrics have line times to shift, so plain ones get no timing entry.
  if (view() == QLatin1String("synced"))
    menu.item(QStringLiteral("timing"), qlm::tr("Adjust Timing"), MenuBuilder::listIcon("clock"));
  if (showing)
    menu.item(QStringLiteral("remove"), qlm::tr("Remove Lyrics"), QStringLiteral("assets/icons/delete.svg"))
        .destructive();
  menu.divider().item(QStringLiteral("artwork"), qlm::tr("Show Artwork"), MenuBuilder::listIcon("album"));
  return menu.entries();
}

QString LyricsPanelModel::currentTrackId() const {
  const auto item = controller_.currentItem();
  return item ? item->id() : QString();
}

QString LyricsPanelModel::chooseMenu(const QString& value, const QString& openedFor) {
  // The queue may have moved on while the menu was open; the choice is then ignored, so that it
  // cannot act on a different track.
  if (value.isEmpty() || currentTrackId() != openedFor) return {};
  if (value == QLatin1String("search")) {
    searchOnline();
  } else if (value == QLatin1String("auto")) {
    // Flips the value the menu showed, not the present one: an entry shown checked sets false,
    // even if something else has already switched the preference off.
    autoSearch_.set(!menuShowedAuto_);
  } else if (value == QLatin1String("remove")) {
    start(withoutResult(controller_.remove(openedFor)), "remove the lyrics");
  } else if (value == QLatin1String("artwork")) {
    showArtwork();
  } else if (value == QLatin1String("edit") || value == QLatin1String("details") ||
             value == QLatin1String("versions") || value == QLatin1String("timing")) {
    // These entries need a sheet or bar that the panel opens itself, so the value is handed back
    // instead of being carried out here.
    return value;
  }
  return {};
}

void LyricsPanelModel::start(Task<> work, const char* operation) {
  runInBackground(std::move(work), lcLyrics, QString::fromLatin1(operation));
}

void LyricsPanelModel::searchOnline() { start(controller_.searchOnline(), "search for lyrics"); }

void LyricsPanelModel::seekToLine(int row) {
  const std::optional<qint64> ms = lines_.timeMsOf(row);
  // A row without a time leaves playback where it is.
  if (!ms) return;
  // Line times are in milliseconds and the seek takes microseconds: a line at 12500 ms seeks to
  // 12500000.
  start(c_.read(playbackControllerProvider).seek(Micros(*ms * 1000)), "seek to a lyrics line");
}

void LyricsPanelModel::nudgeOffset(int deltaMs) {
  start(withoutResult(controller_.nudgeOffset(deltaMs)), "change the lyrics timing");
}

void LyricsPanelModel::resetOffset() {
  start(withoutResult(controller_.setOffset(0)), "reset the lyrics timing");
}

void LyricsPanelModel::showArtwork() { c_.read(lyricsPanelVisibleProvider).set(false); }

double LyricsPanelModel::edgeOpacity(double fraction, double fadeEnd) {
  constexpr double kFadeIn = 0.16;
  if (fraction <= 0 || fraction >= fadeEnd) return 0;
  if (fraction < kFadeIn) return fraction / kFadeIn;
  // The maximum keeps the fall from starting inside the rise. With fadeEnd 0.2 it runs from 0.16
  // to 0.2, so 0.18 gives about 0.5. If fadeEnd is 0.16 or less, the returns above have covered
  // all fractions, so the division below never meets a zero width.
  const double fullUntil = std::max(fadeEnd - 0.1, kFadeIn);
  if (fraction <= fullUntil) return 1;
  return std::clamp((fadeEnd - fraction) / (fadeEnd - fullUntil), 0.0, 1.0);
}

}  // namespace qlm
