/*
 * Turns the smart lists into values for QML and carries out the clicks on them. The properties
 * read one snapshot, filled on first use; follow() compares it with a fresh reading after a change
 * and signals only a difference. Playing a card reads the same leading part of the list as the
 * snapshot does, so a card's position in its section serves as the index. Whole lists are handed
 * out as sources that are made on first request and then kept.
 */
#include "features/playlists/smart/smart_lists_screen.h"

#include <QJSEngine>
#include <QMetaMethod>

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/ui/user_notices.h"
#include "core/utils/display_format.h"
#include "features/library/row_texts.h"
#include "features/library/track_list/list_playback.h"
#include "shared/navigation/screen_flags.h"

namespace qlm {

SmartListSource::SmartListSource(std::shared_ptr<SmartLists> lists, SmartList list)
    : lists_(std::move(lists)), list_(list) {
  connect(lists_.get(), &SmartLists::changed, this, [this] {
    // The tracks are replaced before the signal, so a receiver that calls tracks() gets the new
    // list.
    reread();
    emit changed();
  });
  reread();
}

void SmartListSource::reread() { tracks_ = lists_->all(list_); }

int smartListCardRows(int trackCount) {
  if (trackCount <= 2) return 1;
  return trackCount == 3 ? 2 : 3;
}

SmartListsScreenState::SmartListsScreenState(ProviderContainer& c)
    : c_(c), lists_(c.shared(smartTracksProvider)), playback_(c.shared(listPlaybackProvider)) {
  connect(lists_.get(), &SmartLists::changed, this, &SmartListsScreenState::follow);
  connect(&L10n::instance(), &L10n::changed, this, &SmartListsScreenState::follow);  // titles are ours
  connect(playback_.get(), &ListPlayback::currentItemChanged, this, &SmartListsScreenState::playbackChanged);
  connect(playback_.get(), &ListPlayback::playingChanged, this, &SmartListsScreenState::playbackChanged);
}

SmartListsScreenState* SmartListsScreenState::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, smartListsScreenProvider);
}

const SmartListsScreenState::Shown& SmartListsScreenState::shown() const {
  if (!shown_) shown_ = read();
  return *shown_;
}

void SmartListsScreenState::follow() {
  // Nobody shows the overview: it is read again when it is next shown, not on every change.
  if (shown_ && !isSignalConnected(QMetaMethod::fromSignal(&SmartListsScreenState::changed))) {
    // Dropped without a signal, since no one is connected; the next property read fills it again.
    shown_.reset();
    return;
  }
  if (shown_) {
    Shown next = read();
    // The comparison goes down to the values on the cards, so a change that leaves the order and
    // the card contents as they were ends here.
    if (next == *shown_) return;
    shown_ = std::move(next);
  }
  // With no snapshot there is nothing to compare with, so the change is announced and the next
  // property read does the work.
  emit changed();
}

SmartListsScreenState::Shown SmartListsScreenState::read() const {
  Shown shown{.loading = lists_->loading(), .libraryEmpty = lists_->libraryEmpty(), .sections = {}};
  if (shown.loading) return shown;
  QVariantList& sections = shown.sections;
  for (SmartList list : kSmartLists) {
    const TrackList tracks = lists_->first(list, SmartLists::kOverviewCount);
    // An empty list gets no section, so a section's position can differ from its list number; the
    // number that play() and showAll() take is the section's `list` value.
    if (tracks.isEmpty()) continue;
    QVariantList cards;
    for (const Track& t : tracks) {
      cards.append(
          QVariantMap{{"id", t.id},
                      {"title", rowTitle(t, SortField::name)},
                      {"artist", t.artist == QLatin1String("Unknown") ? qlm::tr("Unknown Artist") : t.artist},
                      {"artworkId", t.artworkId},
                      {"duration", formatDurationMs(t.durationMs)}});
    }
    // Lists at odd places show grid cards; the others list cards in columns.
    const bool grid = int(list) % 2 == 1;
    sections.append(QVariantMap{{"list", int(list)},
                                {"title", smartListTitle(list)},
                                {"grid", grid},
                                {"rows", grid ? 1 : smartListCardRows(int(tracks.size()))},
                                {"cards", cards}});
  }
  return shown;
}

QString SmartListsScreenState::currentId() const { return playback_->currentItemId(); }
bool SmartListsScreenState::playing() const { return playback_->isPlaying(); }

QString SmartListsScreenState::title(int list) const {
  // The number comes from QML as a plain int, so its range is checked before the cast to the enum.
  if (list < 0 || list >= int(kSmartLists.size())) return {};
  return smartListTitle(SmartList(list));
}

void SmartListsScreenState::play(int list, int index) {
  if (list < 0 || list >= int(kSmartLists.size())) return;
  // Read from the live lists, not from the snapshot. The list may have become shorter since the
  // cards were built, so the index is checked against what it holds now.
  const TrackList shown = lists_->first(SmartList(list), SmartLists::kOverviewCount);
  if (index < 0 || index >= shown.size()) return;
  // Only the id is compared, so a click on the current track opens the now-playing screen
  // whichever list it was started from, and starts no playback.
  if (shown[index].id == playback_->currentItemId()) {
    c_.read(nowPlayingVisibleProvider).set(true);
    return;
  }
  // The values are passed as parameters because a coroutine keeps those in its own frame. Captures
  // would live in the temporary lambda, which is gone after this statement while the coroutine may
  // still be suspended.
  runInBackground(
      [](std::shared_ptr<ListPlayback> playback, TrackList tracks, int start) -> Task<void> {
        co_await playback->playContext(std::move(tracks), start, false);
      }(playback_, shown, index),
      lcPlaylists, QStringLiteral("play a smart list"), &c_.read(userNoticesProvider));
}

void SmartListsScreenState::showAll(int list) {
  if (list < 0 || list >= int(kSmartLists.size())) return;
  c_.read(openSmartListProvider).set(list);
}

SmartListSource* SmartListsScreenState::source(int list) {
  if (list < 0 || list >= int(kSmartLists.size())) return nullptr;
  std::unique_ptr<SmartListSource>& source = sources_[size_t(list)];
  if (!source) {
    source = std::make_unique<SmartListSource>(lists_, SmartList(list));
    // QML otherwise takes ownership of a parentless object returned from an invokable method, and
    // its garbage collector would delete what the unique_ptr also deletes.
    QJSEngine::setObjectOwnership(source.get(), QJSEngine::CppOwnership);  // returned to QML, kept here
  }
  return source.get();
}

}  // namespace qlm
