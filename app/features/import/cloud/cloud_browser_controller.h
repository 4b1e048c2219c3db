#pragma once
// The cloud browser's rules: the folder path of one signed-in drive from its root, the listings
// of every folder opened since the browser opened (going back shows a folder at once), the
// search, the rows with each file's download state, the download pill and what a tap on a row
// does. A long folder shows its first rows while further pages are still fetched. Rows follow the
// sort, the download queue and the library's songs as they change, at most once per turn of the
// event loop.
//
// One per browser screen (QML `CloudBrowserController`, keyed by its drive); it closes the browser
// itself when the account signs out. UI thread only; nothing here throws.

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/lifetime.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_browser_model.h"
#include "features/import/cloud/cloud_drive_id.h"
#include "features/import/cloud/cloud_sort.h"

namespace qlm {

class CloudAccountsController;
class CloudDownloadController;
class CloudLibraryNames;
class NoticeService;

class CloudBrowserController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  /// The CloudDriveId shown; set once, before the browser starts.
  Q_PROPERTY(int drive READ driveIndex WRITE setDriveIndex NOTIFY driveChanged)
  Q_PROPERTY(QString title READ title NOTIFY driveChanged)
  Q_PROPERTY(qlm::CloudSortController* sort READ sort NOTIFY driveChanged)
  /// The folder names from the root, shortened for the crumbs.
  Q_PROPERTY(QStringList crumbs READ crumbs NOTIFY pathChanged)
  Q_PROPERTY(Body body READ body NOTIFY bodyChanged)
  /// Of a failed listing: no connection (else another failure), and its title.
  Q_PROPERTY(bool offline READ offline NOTIFY bodyChanged)
  Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY bodyChanged)
  /// The folder on screen has entries or a failure and is not being listed.
  Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY bodyChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  /// The pill cancels the shown files' downloads (else it downloads them all).
  Q_PROPERTY(bool pillCancels READ pillCancels NOTIFY pillChanged)
  Q_PROPERTY(bool pillEnabled READ pillEnabled NOTIFY pillChanged)
  Q_PROPERTY(qlm::CloudBrowserModel* rows READ rows CONSTANT)

 public:
  /// What the body shows: a spinner, the failure page, "No music here", "No Results" or the rows.
  enum Body { Loading, Failed, Empty, NoResults, Rows };
  Q_ENUM(Body)
  enum class Failure { offline, other };

  explicit CloudBrowserController(QObject* parent = nullptr);
  /// For C++ callers and tests: starts listing the root at once.
  CloudBrowserController(ProviderContainer& c, CloudDriveId drive, QObject* parent = nullptr);
  ~CloudBrowserController() override;

  void classBegin() override {}
  void componentComplete() override;

  int driveIndex() const { return static_cast<int>(drive_); }
  void setDriveIndex(int drive);
  QString title() const;
  CloudSortController* sort() const { return sort_; }
  QStringList crumbs() const;
  Body body() const { return body_; }
  bool offline() const { return failure_ == Failure::offline; }
  QString failureTitle() const;
  bool canRefresh() const { return canRefresh_; }
  QString query() const { return query_; }
  void setQuery(const QString& query);
  bool pillCancels() const { return !activeKeys_.isEmpty(); }
  bool pillEnabled() const { return pillCancels() || !downloadable_.isEmpty(); }
  CloudBrowserModel* rows() { return &rows_; }
  /// The id of the folder on screen.
  QString folderId() const { return path_.last().id; }

  /// A tap on a shown row: opens a folder, or queues, re-queues or explains a file.
  Q_INVOKABLE void activate(int row);
  /// A tap on a crumb: goes to that folder of the path.
  Q_INVOKABLE void goTo(int index);
  /// The toolbar's back button: the parent folder, or the browser closes at the root.
  Q_INVOKABLE void back();
  /// Lists the folder on screen again, keeping its rows until the new listing arrives.
  Q_INVOKABLE void refresh();
  /// The failure page's "Try again".
  Q_INVOKABLE void retry();
  Q_INVOKABLE void tapPill();

 signals:
  void driveChanged();
  void pathChanged();
  void bodyChanged();
  void queryChanged();
  void pillChanged();

 private:
  struct Listing {
    CloudListedEntries entries;  ///< null until listed (or while a first listing runs)
    std::optional<Failure> failure;
    bool fetching = false;
    int generation = 0;  ///< of the newest listing started; older ones are ignored
  };

  void start(ProviderContainer& c);
  void load(const QString& folderId, bool refresh);
  Task<> list(QString folderId, bool refresh, int generation);
  void openFolder(const CloudEntry& folder);
  /// After the path changed: clears the search and shows the new last folder, listing it unless
  /// its entries are known or on their way.
  void showNewFolder();
  void close();
  void accountsChanged();
  void scheduleUpdate();
  void update();
  void notice(const QString& text);

  ProviderContainer* c_ = nullptr;
  CloudDriveId drive_ = CloudDriveId::dropbox;
  CloudAccountsController* accounts_ = nullptr;
  CloudDownloadController* downloads_ = nullptr;
  CloudLibraryNames* libraryNames_ = nullptr;
  CloudSortController* sort_ = nullptr;
  NoticeService* notices_ = nullptr;

  QList<CloudFolder> path_;
  QHash<QString, Listing> listings_;
  QString query_;

  Body body_ = Loading;
  std::optional<Failure> failure_;
  bool canRefresh_ = false;
  QStringList activeKeys_;
  QList<CloudEntry> downloadable_;
  CloudBrowserModel rows_;
  struct Arranged {
    CloudListedEntries entries;
    QString query;
    CloudSort sort;
    QList<int> order;
  } arranged_;

  QTimer updateSoon_;
  Lifetime lifetime_;
};

}  // namespace qlm
