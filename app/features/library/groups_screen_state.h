#pragma once
// The rules of the groups screen that serves the Albums, Artists and Genres sections: the segment
// switch, the search over group names (cleared when the section changes), the rows, the group
// menu that deletes a whole group, and the detail list of the open group, which closes itself once
// the group has no tracks left.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <memory>

#include "features/library/group_list_model.h"
#include "features/library/group_tracks.h"
#include "shared/navigation/screen_flags.h"
#include "shared/widgets/menu_entry.h"

namespace qlm {

class GroupsScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  /// The AppSection shown: albums, artists or genres.
  Q_PROPERTY(int section READ sectionIndex WRITE setSectionIndex NOTIFY sectionChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(qlm::GroupListModel* model READ model NOTIFY sectionChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY libraryChanged)
  Q_PROPERTY(QString error READ error NOTIFY libraryChanged)
  /// The library has no group at all (the search does not count).
  Q_PROPERTY(bool empty READ empty NOTIFY libraryChanged)
  /// The open group's page: its key (section ":" name, empty when none is open), title, list kind
  /// and tracks.
  Q_PROPERTY(QString detailKey READ detailKey NOTIFY detailChanged)
  Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY detailChanged)
  Q_PROPERTY(int detailKind READ detailKind NOTIFY detailChanged)
  Q_PROPERTY(qlm::TrackSource* detailTracks READ detailTracks NOTIFY detailChanged)
  /// The three segments: {value, label}, the label in English (QML translates it).
  Q_PROPERTY(QVariantList segments READ segments CONSTANT)

 public:
  explicit GroupsScreenState(QObject* parent = nullptr);
  /// For C++ callers and tests, with the container given.
  GroupsScreenState(ProviderContainer& c, AppSection section, QObject* parent = nullptr);
  ~GroupsScreenState() override;

  void classBegin() override {}
  void componentComplete() override;

  int sectionIndex() const { return static_cast<int>(section_); }
  void setSectionIndex(int section);
  QString query() const { return query_; }
  void setQuery(const QString& query);
  GroupListModel* model() const { return model_.get(); }
  bool loading() const;
  QString error() const;
  bool empty() const;
  QString detailKey() const;
  QString detailTitle() const;
  int detailKind() const;
  TrackSource* detailTracks() const { return detail_.get(); }
  QVariantList segments() const;

  /// A segment chosen: the main window shows that section, and the Albums entry returns to it.
  Q_INVOKABLE void chooseSegment(int section);
  Q_INVOKABLE void openGroup(int row);
  Q_INVOKABLE void closeGroup();
  Q_INVOKABLE QList<qlm::MenuEntry> groupMenuEntries() const;
  /// A value of the group menu for a row: "delete" asks once and deletes all its tracks.
  Q_INVOKABLE void chooseForGroup(int row, const QVariant& value);

 signals:
  void sectionChanged();
  void queryChanged();
  void libraryChanged();
  void detailChanged();

 private:
  void attach(ProviderContainer& c);
  void followOpenGroup();
  void closeWhenGone();

  ProviderContainer* c_ = nullptr;
  AppSection section_ = AppSection::albums;
  QString query_;
  std::shared_ptr<LibraryGroups> groups_;
  std::shared_ptr<GroupRefCell> openGroup_;
  std::unique_ptr<GroupListModel> model_;
  std::unique_ptr<GroupTracks> detail_;
};

}  // namespace qlm
