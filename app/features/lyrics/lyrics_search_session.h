#pragma once
// The rules of the search-details dialog: the title and artist to search LRCLIB with, prefilled
// with the track's saved terms or its cleaned tags; "Search" while the title is not blank and
// nothing runs; a direct match closes the sheet (the panel shows the lyrics), otherwise the
// versions found are listed to choose from, and a failure stays in the sheet as its error text.
//
// UI thread. Created by QML with the sheet, or by C++ (tests) with a container.

#include <QtQml/qqmlregistration.h>
#include <QVariantList>

#include "features/lyrics/lyrics_sheet_session.h"

namespace qlm {

class LyricsSearchSession : public LyricsSheetSession {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
  Q_PROPERTY(QString artist READ artist WRITE setArtist NOTIFY fieldsChanged)
  Q_PROPERTY(bool searching READ searching NOTIFY progressChanged)
  /// A chosen version is being stored.
  Q_PROPERTY(bool storing READ storing NOTIFY progressChanged)
  /// A search ran without a direct match: the versions (or "No lyrics found") show.
  Q_PROPERTY(bool searched READ searched NOTIFY progressChanged)
  Q_PROPERTY(bool canSearch READ canSearch NOTIFY progressChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY progressChanged)
  /// "From the file: <title · artist>".
  Q_PROPERTY(QString fromFile READ fromFile NOTIFY fieldsChanged)
  /// The versions as rows (see lrclibRecordRows).
  Q_PROPERTY(QVariantList records READ records NOTIFY recordsChanged)

 public:
  explicit LyricsSearchSession(QObject* parent = nullptr) : LyricsSheetSession(parent) {}
  explicit LyricsSearchSession(ProviderContainer& c, QObject* parent = nullptr)
      : LyricsSheetSession(c, parent) {}

  QString title() const { return title_; }
  void setTitle(const QString& title);
  QString artist() const { return artist_; }
  void setArtist(const QString& artist);
  bool searching() const { return searching_; }
  bool storing() const { return storing_; }
  bool searched() const { return searched_; }
  bool canSearch() const;
  QString errorText() const { return errorText_; }
  QString fromFile() const;
  QVariantList records() const;

  Q_INVOKABLE void search();
  /// Stores version `row` of the list.
  Q_INVOKABLE void use(int row);

  Task<> searchingNow();
  Task<> usingNow(int row);

 signals:
  void fieldsChanged();
  void progressChanged();
  void recordsChanged();
  /// The fields hold the terms to start from; the focus goes to the artist when the title is set.
  void prefilled(bool focusArtist);

 protected:
  void started() override;

 private:
  Task<> prefill();
  void setProgress(bool searching, bool storing, bool searched, QString error);

  QString title_, artist_;
  bool searching_ = false, storing_ = false, searched_ = false;
  QString errorText_;
};

}  // namespace qlm
