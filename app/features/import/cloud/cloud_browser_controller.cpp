/*
 * Drives a cloud folder browser: a path of folders, a cached listing for each folder, and the
 * rows, body and pill worked out from them. load() starts a numbered listing run, list() fills the
 * cache page by page, and update() turns the current folder's listing, the query, the sort order,
 * the downloads and the library names into what is shown. Signals from those sources go through
 * scheduleUpdate(), while user actions call update() directly. Nothing works before start() has
 * set the container, so the other services are reached only after it.
 */
#include "features/import/cloud/cloud_browser_controller.h"

#include <QQmlEngine>

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "features/import/cloud/cloud_browser_opening.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/cloud_providers.h"
#include "shared/notices/notice_service.h"

namespace qlm {

CloudBrowserController::CloudBrowserController(QObject* parent) : QObject(parent) {
  updateSoon_.setSingleShot(true);
  // A single shot of 0 ms fires on the next turn of the event loop, so a burst of changes leads to
  // one update().
  updateSoon_.setInterval(0);
  connect(&updateSoon_, &QTimer::timeout, this, &CloudBrowserController::update);
}

CloudBrowserController::CloudBrowserController(ProviderContainer& c, CloudDriveId drive, QObject* parent)
    : CloudBrowserController(parent) {
  // Set before start(), which reads the drive to build the root folder and load it.
  drive_ = drive;
  start(c);
}

// Ends the lifetime that list() watches, so a listing still in flight no longer touches this
// object.
CloudBrowserController::~CloudBrowserController() { lifetime_.end(); }

void CloudBrowserController::componentComplete() {
  // The engine and the properties set in QML are available only at this point, so starting waits
  // for it.
  if (ProviderContainer* c = qmlContainer(qmlEngine(this))) start(*c);
}

void CloudBrowserController::setDriveIndex(int drive) {
  if (c_ || drive == driveIndex()) return;  // fixed once started: a new drive gets a new browser
  drive_ = static_cast<CloudDriveId>(drive);
  emit driveChanged();
}

void CloudBrowserController::start(ProviderContainer& c) {
  c_ = &c;
  accounts_ = &c.read(cloudAccountsProvider);
  downloads_ = &c.read(cloudDownloadsProvider);
  libraryNames_ = &c.read(cloudLibraryNamesProvider);
  sort_ = &c.read(cloudSortProvider);
  notices_ = &c.read(noticeServiceProvider);
  connect(accounts_, &CloudAccountsController::stateChanged, this, &CloudBrowserController::accountsChanged);
  connect(downloads_, &CloudDownloadController::stateChanged, this, &CloudBrowserController::scheduleUpdate);
  connect(libraryNames_, &CloudLibraryNames::changed, this, &CloudBrowserController::scheduleUpdate);
  connect(sort_, &CloudSortController::stateChanged, this, &CloudBrowserController::scheduleUpdate);
  connect(&L10n::instance(), &L10n::changed, this,
          [this] { rows_.retranslate(L10n::instance().dateLocale()); });
  rows_.retranslate(L10n::instance().dateLocale());
  // The path begins with the drive's root under the drive's display name. back() and goTo() keep
  // this entry, so the path is not empty once started.
  path_ = {CloudFolder{accounts_->driveOf(drive_)->rootId(), cloudDriveDisplayName(drive_)}};
  emit driveChanged();
  emit pathChanged();
  // Comes last because it needs the path and the services set above.
  load(folderId(), false);
}

QString CloudBrowserController::title() const { return cloudDriveDisplayName(drive_); }

QStringList CloudBrowserController::crumbs() const {
  QStringList names;
  for (const CloudFolder& folder : path_) names.append(shortCrumb(folder.name));
  return names;
}

QString CloudBrowserController::failureTitle() const {
  if (!failure_) return {};
  return *failure_ == Failure::offline ? qlm::tr("No internet") : qlm::tr("Couldn't load this folder");
}

void CloudBrowserController::setQuery(const QString& query) {
  // The early return keeps an unchanged text from emitting the signal and filtering again.
  if (query == query_) return;
  query_ = query;
  emit queryChanged();
  update();
}

// Loading ----------------------------------------------------------------------------------------

void CloudBrowserController::load(const QString& folderId, bool refresh) {
  Listing& listing = listings_[folderId];
  // Only a refresh of a folder that has entries keeps them on screen; otherwise the listing is
  // emptied and the body shows loading.
  const bool keepRows = refresh && listing.entries;
  // The generation survives the reset. If it started again from its first value, an older run
  // could pass for the newest.
  if (!keepRows) listing = Listing{nullptr, std::nullopt, false, listing.generation};
  listing.fetching = true;
  // Makes earlier runs for this folder outdated: if a retry raises the number from 1 to 2, the run
  // holding 1 finds 2 in the cache and drops its result.
  const int generation = ++listing.generation;
  update();
  runInBackground(list(folderId, keepRows, generation), lcCloud, QStringLiteral("list a cloud folder"));
}

namespace {

// The entries listed so far worked out anew only past those already known.
QList<CloudListedEntry> extended(CloudDriveId drive, const CloudListedEntries& known,
                                 const QList<CloudEntry>& entries) {
  return known ? extendedEntries(drive, *known, entries) : listedEntries(drive, entries);
}

CloudBrowserController::Failure failureOf(const std::exception& error) {
  // Network errors and the patient client's time limits are all HttpFailure.
  return dynamic_cast<const HttpFailure*>(&error) ? CloudBrowserController::Failure::offline
                                                  : CloudBrowserController::Failure::other;
}

}  // namespace

Task<> CloudBrowserController::list(QString folderId, bool keepRows, int generation) {
  // Before the stored sessions are read, api() would find none and report the drive as signed out.
  co_await guarded(lifetime_, accounts_->ready());
  // True while the browser exists and no newer run has begun for this folder. The lifetime is
  // tested first, since the listings must not be touched after destruction.
  const auto current = [this, alive = lifetime_.watch(), folderId, generation] {
    return !alive.ended() && listings_.value(folderId).generation == generation;
  };
  const QString driveName = cloudDriveDisplayName(drive_);
  std::optional<Failure> failed;
  try {
    const std::shared_ptr<AuthorizedClient> api = accounts_->api(drive_);
    const std::unique_ptr<CloudDrive> drive = accounts_->driveOf(drive_);
    const CloudDriveId driveId = drive_;
    CloudDrive::ListingProgress onPage = [this, current, folderId, keepRows,
                                          driveId](const QList<CloudEntry>& soFar) {
      if (keepRows || !current()) return;  // a refresh keeps the old rows until it is done
      Listing& listing = listings_[folderId];
      // A new list is made instead of changing the old one, because update() compares list
      // pointers to see whether filtering and sorting must be done again.
      listing.entries =
          std::make_shared<const QList<CloudListedEntry>>(extended(driveId, listing.entries, soFar));
      scheduleUpdate();
    };
    Task<QList<CloudEntry>> listed = drive->list(*api, folderId, std::move(onPage));
    const QList<CloudEntry> entries = co_await guarded(lifetime_, std::move(listed));
    // A newer run may have started during the wait, and the cache then belongs to it.
    if (!current()) co_return;
    Listing& listing = listings_[folderId];
    listing.entries =
        std::make_shared<const QList<CloudListedEntry>>(extended(driveId, listing.entries, entries));
    listing.failure.reset();
    listing.fetching = false;
    scheduleUpdate();
    co_return;
  } catch (const CloudSignedOut&) {
    // Shown for an outdated run as well, since losing the session concerns the whole browser and
    // not one folder.
    notice(qlm::tr("Signed out of %@. Sign in again to continue.", {driveName}));
    close();
    co_return;
  } catch (const std::exception& e) {
    qCWarning(lcCloud).noquote().nospace()
        << "cloud: listing a " << driveName << " folder failed: " << e.what();
    failed = failureOf(e);
  }
  // An outdated run's failure is logged above but changes nothing on screen.
  if (!current()) co_return;
  Listing& listing = listings_[folderId];
  listing.fetching = false;
  // After a failed refresh the old rows stay and a notice tells of it. After a failed first load,
  // pages already received are dropped, because update() shows a failure only when there are no
  // entries.
  if (keepRows) {
    notice(*failed == Failure::offline ? qlm::tr("No internet") : qlm::tr("Couldn't load this folder"));
  } else {
    listing.entries.reset();
    listing.failure = failed;
  }
  scheduleUpdate();
}

// Navigation -------------------------------------------------------------------------------------

void CloudBrowserController::openFolder(const CloudEntry& folder) {
  path_.append(CloudFolder{folder.id, folder.name});
  showNewFolder();
}

void CloudBrowserController::goTo(int index) {
  // The last crumb is the folder already shown, so it is ignored. In a path of three, index 0 cuts
  // it to the root and index 2 does nothing.
  if (index < 0 || index >= path_.size() - 1) return;
  path_.resize(index + 1);
  showNewFolder();
}

void CloudBrowserController::showNewFolder() {
  // The search text applies to one folder, so it is cleared before the next one is filtered with
  // it.
  if (!query_.isEmpty()) {
    query_.clear();
    emit queryChanged();
  }
  emit pathChanged();
  const Listing& listing = listings_[folderId()];
  // A folder seen before is shown from the cache, and one still loading is not requested twice.
  // One that failed has neither entries nor a running fetch, so it is loaded again.
  if (listing.entries || listing.fetching) {
    update();
  } else {
    load(folderId(), false);
  }
}

void CloudBrowserController::back() {
  if (path_.size() <= 1) {
    close();
    return;
  }
  // In a path of three folders this goes to index 1, leaving two.
  goTo(int(path_.size()) - 2);
}

void CloudBrowserController::refresh() {
  if (canRefresh_) load(folderId(), true);
}

// Unlike refresh(), this discards what the folder holds and shows loading again.
void CloudBrowserController::retry() { load(folderId(), false); }

void CloudBrowserController::close() {
  if (c_) closeCloudBrowser(*c_);
}

void CloudBrowserController::accountsChanged() {
  const CloudAccounts& accounts = accounts_->state();
  // Until `loaded` is set, no session from the store is in the state, and a browser opened early
  // would close for a drive that is signed in.
  if (accounts.loaded && !accounts.isSignedIn(drive_)) close();
}

// Taps -------------------------------------------------------------------------------------------

void CloudBrowserController::activate(int row) {
  update();  // act on what the queue and the library hold now
  // Checked after the update, which may have changed the number of rows.
  if (row < 0 || row >= rows_.rowCount()) return;
  const CloudListedEntry& listed = rows_.entryAt(row);
  if (listed.entry.isFolder) {
    openFolder(listed.entry);
    return;
  }
  const CloudDownloadItem* item = downloads_->state().find(listed.downloadKey);
  const auto phase = item ? std::optional(item->phase) : std::nullopt;
  // The one phase that shows a notice and then carries on to the enqueue below, so a tap on a
  // failed track tries it again.
  if (phase == CloudDownloadPhase::failed) {
    notice(qlm::tr("connection failed, please try again"));
  } else if (phase == CloudDownloadPhase::queued || phase == CloudDownloadPhase::downloading) {
    notice(qlm::tr("Track download in progress."));
    return;
  } else if (phase == CloudDownloadPhase::finished || libraryNames_->names().contains(listed.libraryName)) {
    notice(qlm::tr("Track already exists"));
    return;
  }
  downloads_->enqueue(drive_, {listed.entry});
}

void CloudBrowserController::tapPill() {
  update();
  // Cancelling comes first: with two tracks under way and five still downloadable, a tap cancels
  // the two, and the next tap can start downloads.
  if (!activeKeys_.isEmpty()) {
    downloads_->cancel(activeKeys_);
  } else if (!downloadable_.isEmpty()) {
    downloads_->enqueue(drive_, downloadable_);
  }
}

void CloudBrowserController::notice(const QString& text) { notices_->showNotice(text); }

// Rows -------------------------------------------------------------------------------------------

void CloudBrowserController::scheduleUpdate() {
  // An update already pending will read the latest values, so starting the timer again would gain
  // nothing.
  if (c_ && !updateSoon_.isActive()) updateSoon_.start();
}

void CloudBrowserController::update() {
  // This run covers whatever a pending one would have done.
  updateSoon_.stop();
  if (!c_) return;
  // A copy, whose shared pointer keeps the entries alive while the rows are worked out.
  const Listing listing = listings_.value(folderId());
  const Body bodyBefore = body_;
  const std::optional<Failure> failureBefore = failure_;
  const bool refreshBefore = canRefresh_;
  const bool pillBefore = pillCancels();
  const bool pillEnabledBefore = pillEnabled();

  // Never null, so the code below can read it without checks; whether a listing exists is asked of
  // `listing.entries`.
  const CloudListedEntries entries =
      listing.entries ? listing.entries : std::make_shared<const QList<CloudListedEntry>>();
  // Filtering and sorting run again only when the list, query or sort order differs. Download
  // progress arrives often and changes just the looks.
  if (arranged_.entries != entries || arranged_.query != query_ || arranged_.sort != sort_->state()) {
    arranged_ = {entries, query_, sort_->state(),
                 sortCloudEntries(*entries, filterCloudEntries(*entries, query_), sort_->state())};
  }
  const CloudDownloads& downloads = downloads_->state();
  const QSet<QString>& names = libraryNames_->names();
  QList<CloudRowLook> looks;
  looks.reserve(arranged_.order.size());
  activeKeys_.clear();
  downloadable_.clear();
  // `order` holds indexes into the entries, so the pill's two lists cover only rows that pass the
  // filter, and follow the shown order.
  for (int index : arranged_.order) {
    const CloudListedEntry& listed = (*entries)[index];
    const CloudDownloadItem* item = listed.entry.isFolder ? nullptr : downloads.find(listed.downloadKey);
    const bool inLibrary = !listed.entry.isFolder && names.contains(listed.libraryName);
    const CloudRowKind kind = cloudRowKind(listed.entry, item, inLibrary);
    looks.append(CloudRowLook{kind, kind == CloudRowKind::downloading ? item->progress : std::nullopt});
    if (kind == CloudRowKind::waiting || kind == CloudRowKind::downloading)
      activeKeys_.append(listed.downloadKey);
    // Leaves out folders, tracks in the library and tracks queued, downloading or finished; a
    // failed one counts again.
    if (!listed.entry.isFolder && !inLibrary && (!item || item->phase == CloudDownloadPhase::failed))
      downloadable_.append(listed.entry);
  }
  rows_.show(entries, arranged_.order, std::move(looks));

  // Entries win over a failure, so the error body appears only when there is nothing to show.
  failure_ = listing.entries ? std::nullopt : listing.failure;
  // Refreshing needs a finished attempt, good or bad, and no fetch under way.
  canRefresh_ = (listing.entries || listing.failure) && !listing.fetching;
  if (failure_) {
    body_ = Failed;
  } else if (!listing.entries || (entries->isEmpty() && listing.fetching)) {
    body_ = Loading;
  } else if (entries->isEmpty()) {
    body_ = Empty;
  } else {
    // The folder has entries here, so an empty order means that the query matched none.
    body_ = arranged_.order.isEmpty() ? NoResults : Rows;
  }
  // Emitted last, when all fields agree, and only on a change, so handlers read a consistent
  // state.
  if (body_ != bodyBefore || failure_ != failureBefore || canRefresh_ != refreshBefore) emit bodyChanged();
  if (pillCancels() != pillBefore || pillEnabled() != pillEnabledBefore) emit pillChanged();
}

}  // namespace qlm
