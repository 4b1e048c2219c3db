/*
 * Joins two shared sources for the screen: the library's groups and the cell naming the open
 * group. Little works before `attach`, which QML reaches through `componentComplete` and C++
 * through the second constructor. Opening and closing only write the cell; its change signal runs
 * `followOpenGroup`, which builds or drops the detail list. A deletion comes back the same way, as
 * a library change that may leave the detail without tracks.
 */
#include "features/library/groups_screen_state.h"

#include <QQmlEngine>
#include <QTimer>

#include "core/di/qml_container.h"
#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/library/sort_choice.h"
#include "features/library/track_list/track_actions.h"
#include "shared/widgets/menu_builder.h"

namespace qlm {

namespace {

// Also turns away numbers from QML that were cast to AppSection but name no group section.
bool isGroupSection(AppSection s) {
  return s == AppSection::albums || s == AppSection::artists || s == AppSection::genres;
}

}  // namespace

GroupsScreenState::GroupsScreenState(QObject* parent) : QObject(parent) {}

GroupsScreenState::GroupsScreenState(ProviderContainer& c, AppSection section, QObject* parent)
    : QObject(parent), section_(section) {
  attach(c);
}

GroupsScreenState::~GroupsScreenState() = default;

// QML calls this after the initial properties are set, so `attach` sees the section and query
// written in the markup.
void GroupsScreenState::componentComplete() {
  ProviderContainer* c = qmlContainer(qmlEngine(this));
  if (!c) qFatal("GroupsScreenState needs a provider container on its engine");
  attach(*c);
}

void GroupsScreenState::attach(ProviderContainer& c) {
  c_ = &c;
  groups_ = c.shared(groupsProvider);
  openGroup_ = c.shared(openGroupProvider);
  model_ = std::make_unique<GroupListModel>(groups_);
  // Section and query may have been set while there was no model; they are handed over here.
  model_->setSection(section_);
  model_->setQuery(query_);
  // Connected after the model's own connection to the same signal, so the rows are already current
  // when `libraryChanged` goes out.
  connect(groups_.get(), &LibraryGroups::changed, this, &GroupsScreenState::libraryChanged);
  connect(openGroup_.get(), &StateCellBase::changed, this, &GroupsScreenState::followOpenGroup);
  emit sectionChanged();
  emit libraryChanged();
  // The cell may already name a group, which then shows without waiting for a change.
  followOpenGroup();
}

void GroupsScreenState::setSectionIndex(int section) {
  const auto next = static_cast<AppSection>(section);
  if (!isGroupSection(next) || next == section_) return;
  section_ = next;
  setQuery(QString());  // one state serves the three sections: a search does not carry over
  if (model_) model_->setSection(section_);
  emit sectionChanged();
  // Drops the old section's detail, or shows the open group if it belongs to the new section.
  followOpenGroup();
}

void GroupsScreenState::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  if (model_) model_->setQuery(query_);
  emit queryChanged();
}

// Counts as loading before `attach`, which also keeps `empty` from claiming an empty library too
// early.
bool GroupsScreenState::loading() const { return !groups_ || groups_->loading(); }

QString GroupsScreenState::error() const { return groups_ ? groups_->error() : QString(); }

bool GroupsScreenState::empty() const {
  // `groups_` needs no check of its own: while it is null, `loading` is true and the expression
  // stops there.
  return !loading() && error().isEmpty() && groups_->groupsOf(section_).isEmpty();
}

// The section is part of the key so that an album and an artist of one name differ: "Album:Blue"
// and "Artist:Blue".
QString GroupsScreenState::detailKey() const {
  if (!detail_) return {};
  return appSectionEnglishLabel(section_) + u':' + detail_->group().name;
}

QString GroupsScreenState::detailTitle() const { return detail_ ? detail_->group().name : QString(); }

int GroupsScreenState::detailKind() const {
  switch (section_) {
    case AppSection::artists:
      return static_cast<int>(TrackListKind::artist);
    case AppSection::genres:
      return static_cast<int>(TrackListKind::genre);
    default:
      return static_cast<int>(TrackListKind::album);
  }
}

QVariantList GroupsScreenState::segments() const {
  QVariantList segments;
  for (AppSection s : {AppSection::albums, AppSection::artists, AppSection::genres})
    segments.append(QVariantMap{{"value", static_cast<int>(s)}, {"label", appSectionEnglishLabel(s)}});
  return segments;
}

// Writes the shared cells and does not set `section_` itself; that is left to `setSectionIndex`.
void GroupsScreenState::chooseSegment(int section) {
  const auto chosen = static_cast<AppSection>(section);
  if (!c_ || !isGroupSection(chosen)) return;
  c_->read(albumSegmentProvider).set(chosen);
  c_->read(selectedSectionProvider).set(chosen);
}

void GroupsScreenState::openGroup(int row) {
  // A group found means there is a model, and `attach` sets `openGroup_` before the model, so the
  // cell is there.
  if (const TrackGroup* g = model_ ? model_->groupAt(row) : nullptr)
    openGroup_->set(GroupRef{section_, g->name});
}

void GroupsScreenState::closeGroup() {
  if (openGroup_) openGroup_->set(std::nullopt);
}

// The detail shows a group of this screen's section only; a group of another section is ignored.
void GroupsScreenState::followOpenGroup() {
  if (!openGroup_) return;
  const std::optional<GroupRef>& open = openGroup_->get();
  const bool shows = open && open->section == section_;
  // The same group is already shown: its list is kept, not built anew.
  if (shows && detail_ && detail_->group() == *open) return;
  // Nothing was shown and nothing will be, so no signal is due.
  if (!shows && !detail_) return;
  detail_.reset();
  if (shows) {
    detail_ = std::make_unique<GroupTracks>(groups_, *open);
    connect(detail_.get(), &TrackSource::changed, this, &GroupsScreenState::closeWhenGone);
  }
  emit detailChanged();
  // A group can be gone already when it is opened, and then no `changed` need come from its list
  // to start this check.
  closeWhenGone();
}

// A group whose last track was deleted or retagged closes after the current frame.
void GroupsScreenState::closeWhenGone() {
  // `gone` is false while the library loads, so a reload does not close the page.
  if (!detail_ || !detail_->gone()) return;
  // This can run inside a signal of `detail_`, and clearing the cell at once would destroy the
  // sender through `followOpenGroup`. By the time the timer fires another group may be open, so
  // the cell is cleared only if it still names this one.
  QTimer::singleShot(0, this, [this, group = detail_->group()] {
    if (openGroup_->get() == group) openGroup_->set(std::nullopt);
  });
}

QList<MenuEntry> GroupsScreenState::groupMenuEntries() const {
  // The value "delete" is what `chooseForGroup` compares with.
  return MenuBuilder()
      .item(QStringLiteral("delete"), qlm::tr("Delete"), MenuBuilder::listIcon("delete-outline"))
      .destructive()
      .entries();
}

void GroupsScreenState::chooseForGroup(int row, const QVariant& value) {
  const TrackGroup* g = model_ ? model_->groupAt(row) : nullptr;
  if (!g || value.toString() != QLatin1String("delete")) return;
  // The ids are copied now because `g` points into the model, whose rows may change while the user
  // is being asked.
  QStringList ids;
  for (const Track& t : g->tracks) ids.append(t.id);
  // The lambda takes everything as parameters, which a coroutine keeps in its frame; captures
  // would die with the temporary lambda at the first suspension.
  runInBackground(
      [](TrackActions& actions, QStringList ids) -> Task<> {
        co_await actions.confirmAndDelete(std::move(ids));
      }(c_->read(trackActionsProvider), std::move(ids)),
      lcLibrary, QStringLiteral("library work"));
}

}  // namespace qlm
