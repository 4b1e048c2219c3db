#pragma once
// The rules of the track picker (TrackPickerSheet): every library track that is not missing, in
// natural title order, read once when the picker opens; a search over title and artist; the
// selection, which may hold ids the search hides or the library no longer offers; select all and
// deselect all over the visible rows; and the result, the chosen offered ids in list order.
//
// Created by QML (the container comes from its engine) or by C++ with a container. UI thread.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>

#include "core/di/provider.h"

namespace qlm {

class TrackPickerModel : public QAbstractListModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  Q_PROPERTY(int count READ rowCount NOTIFY searchChanged)
  Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
  /// "Select All", or "Deselect All" when every visible row is selected.
  Q_PROPERTY(QString selectAllLabel READ selectAllLabel NOTIFY selectionChanged)

 public:
  enum Role { TrackIdRole = Qt::UserRole + 1, TitleRole, ArtistRole, SelectedRole };

  explicit TrackPickerModel(QObject* parent = nullptr);
  /// For C++ callers and tests, with the container given.
  explicit TrackPickerModel(ProviderContainer& c, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QString search() const { return search_; }
  void setSearch(const QString& text);
  QString selectedText() const;
  bool hasSelection() const { return !selected_.isEmpty(); }
  QString selectAllLabel() const;

  /// Offers the library's tracks as they are now, with `preselected` chosen and no search.
  Q_INVOKABLE void open(const QStringList& preselected);
  Q_INVOKABLE void toggle(int row);
  /// Deselects the visible rows when all of them are selected, else selects them.
  Q_INVOKABLE void toggleAllVisible();
  /// The chosen offered tracks' ids in list order.
  Q_INVOKABLE QStringList result() const;

 signals:
  void searchChanged();
  void selectionChanged();

 private:
  struct Choice {
    QString id;
    QString title;
    QString artist;
  };
  bool allVisibleSelected() const;
  void filter();

  ProviderContainer* c_ = nullptr;
  QList<Choice> all_;
  QList<int> visible_;  // indices into all_
  QSet<QString> selected_;
  QString search_;
};

}  // namespace qlm
