#pragma once
// The state and rules of one edit-track dialog: the five fields filled from a snapshot of the
// track, the chosen cover, the error text and the saving flag. The dialog binds its fields to the
// properties, calls chooseCover with the picked image and save on Done or Enter; when a save has
// gone through the controller asks to be closed and shows the notice of its outcome ("Done", or
// that only the library changed). A refused save leaves the dialog open with its message.
//
// Created by QML (the container comes from its engine) or by C++ with a container. UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <memory>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "features/library/tag_edit/track_edit.h"

namespace qlm {

class CoverPicker;
class TrackEditor;

class EditTrackController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  /// The track to edit; setting it takes the snapshot that fills the fields.
  Q_PROPERTY(QString trackId READ trackId WRITE setTrackId NOTIFY trackChanged)
  /// The track's current artwork, shown until a new cover is chosen.
  Q_PROPERTY(QString artworkId READ artworkId NOTIFY trackChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
  Q_PROPERTY(QString artist READ artist WRITE setArtist NOTIFY fieldsChanged)
  Q_PROPERTY(QString album READ album WRITE setAlbum NOTIFY fieldsChanged)
  Q_PROPERTY(QString genre READ genre WRITE setGenre NOTIFY fieldsChanged)
  /// Only digits: anything else typed or pasted is dropped.
  Q_PROPERTY(QString trackNumber READ trackNumber WRITE setTrackNumber NOTIFY fieldsChanged)
  /// The chosen image file, empty while none is chosen.
  Q_PROPERTY(QUrl chosenCover READ chosenCover NOTIFY chosenCoverChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

 public:
  explicit EditTrackController(QObject* parent = nullptr);
  /// For C++ callers and tests, with the container given.
  explicit EditTrackController(ProviderContainer& c, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  QString trackId() const { return trackId_; }
  void setTrackId(const QString& id);
  QString artworkId() const { return artworkId_; }
  QString title() const { return fields_.title; }
  void setTitle(const QString& text) { setField(fields_.title, text); }
  QString artist() const { return fields_.artist; }
  void setArtist(const QString& text) { setField(fields_.artist, text); }
  QString album() const { return fields_.album; }
  void setAlbum(const QString& text) { setField(fields_.album, text); }
  QString genre() const { return fields_.genre; }
  void setGenre(const QString& text) { setField(fields_.genre, text); }
  QString trackNumber() const { return fields_.trackNumber; }
  void setTrackNumber(const QString& text);
  QUrl chosenCover() const { return chosenCover_; }
  QString errorText() const { return errorText_; }
  bool saving() const { return saving_; }

  /// The picked image file: read now, stored only when the dialog saves. A file that cannot be
  /// read, is larger than 20 MB or is no JPEG, PNG or WebP picture keeps the previous choice and
  /// shows why.
  Q_INVOKABLE void chooseCover(const QUrl& file);
  /// Opens the desktop's file dialog for an image and takes the one picked (nothing when cancelled).
  Q_INVOKABLE void pickCover();
  /// Saves the fields as typed; ignored while a save runs.
  Q_INVOKABLE void save();

 signals:
  void trackChanged();
  void fieldsChanged();
  void chosenCoverChanged();
  void errorTextChanged();
  void savingChanged();
  /// The save went through: the dialog closes itself now.
  void closeRequested();

 private:
  void attach(ProviderContainer& c);
  Task<void> pickAndChooseCover(std::shared_ptr<CoverPicker> picker);
  Task<void> runSave(std::shared_ptr<TrackEditor> editor, QString trackId, TrackEdit edit);
  void setField(QString& field, const QString& text);
  void setErrorText(const QString& text);
  void setSaving(bool saving);
  void finishSave(TrackEditOutcome outcome);
  void refuseSave(const QString& message);

  ProviderContainer* c_ = nullptr;
  QString trackId_;
  QString artworkId_;
  TrackEdit fields_;
  QUrl chosenCover_;
  QString errorText_;
  bool saving_ = false;
};

}  // namespace qlm
