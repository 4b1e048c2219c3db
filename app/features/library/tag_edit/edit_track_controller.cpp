/*
 * Carries the editing of one track's tags from the first snapshot to the saved result. Setting the
 * track id reads the repository and refills the fields; edits and a chosen cover then change only
 * the held TrackEdit, until save hands a copy of it to the track editor. Picking a cover and
 * saving run as coroutines. Looking up, picking and saving all need the container that attach
 * supplies, so an id set earlier waits for it.
 */
#include "features/library/tag_edit/edit_track_controller.h"
#include "core/utils/task.h"

#include <QDebug>
#include <QQmlEngine>

#include "core/db/track_repository.h"
#include "core/di/qml_container.h"
#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "features/library/tag_edit/cover_choice.h"
#include "features/library/tag_edit/cover_picker.h"
#include "features/library/tag_edit/track_editor.h"
#include "shared/notices/notice_service.h"

namespace qlm {

namespace {

// Keeps the ASCII digits in their order: "3/12" becomes "312", and text without digits becomes
// empty.
QString digitsOf(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c >= u'0' && c <= u'9') digits.append(c);
  return digits;
}

}  // namespace

EditTrackController::EditTrackController(QObject* parent) : QObject(parent) {}

EditTrackController::EditTrackController(ProviderContainer& c, QObject* parent) : QObject(parent) {
  attach(c);
}

void EditTrackController::componentComplete() {
  ProviderContainer* c = qmlContainer(qmlEngine(this));
  // Ends the program, so the pointer is not null below.
  if (!c) qFatal("EditTrackController needs a provider container on its engine");
  attach(*c);
}

void EditTrackController::attach(ProviderContainer& c) {
  c_ = &c;
  // Emptying trackId_ first gets the same id past the equality check in setTrackId, which would
  // otherwise return without taking the snapshot.
  if (!trackId_.isEmpty()) setTrackId(std::exchange(trackId_, QString()));
}

void EditTrackController::setTrackId(const QString& id) {
  if (id == trackId_) return;
  trackId_ = id;
  if (!c_) return;  // the snapshot is taken once the container is known
  const std::optional<Track> track = c_->read(trackRepositoryProvider).byId(id);
  // An id the repository does not find gives a default Track, so the previous track's tags do not
  // linger in the fields.
  const Track snapshot = track.value_or(Track{});
  artworkId_ = snapshot.artworkId;
  // Replacing the whole TrackEdit also drops a cover chosen for the previous track.
  fields_ = TrackEdit{.title = snapshot.title,
                      .artist = snapshot.artist,
                      .album = snapshot.album,
                      .genre = snapshot.genre,
                      .trackNumber = QString::number(snapshot.trackNumber)};
  chosenCover_.clear();
  emit trackChanged();
  emit fieldsChanged();
  emit chosenCoverChanged();
  setErrorText({});
}

void EditTrackController::setField(QString& field, const QString& text) {
  if (field == text) return;
  field = text;
  emit fieldsChanged();
  setErrorText({});
}

void EditTrackController::setTrackNumber(const QString& text) {
  const QString digits = digitsOf(text);
  // With "7" held and "7x" typed, the digits equal the held text and setField stays silent;
  // without this signal the x would remain on screen.
  if (digits != text) emit fieldsChanged();  // the field shows the digits alone at once
  setField(fields_.trackNumber, digits);
}

void EditTrackController::chooseCover(const QUrl& file) {
  if (file.isEmpty()) return;
  // A URL without the file scheme, such as a bare path, is passed on as its text.
  const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
  std::variant<ArtworkEdit, QString> choice = readCoverChoice(path);
  if (const QString* refusal = std::get_if<QString>(&choice)) {
    setErrorText(*refusal);  // the previous choice stays
    return;
  }
  fields_.artwork = std::get<ArtworkEdit>(std::move(choice));
  chosenCover_ = QUrl::fromLocalFile(path);
  emit chosenCoverChanged();
  setErrorText({});
}

void EditTrackController::pickCover() {
  if (!c_) return;
  runInBackground(pickAndChooseCover(c_->shared(coverPickerProvider)), lcLibrary,
                  QStringLiteral("pick a cover image"));
}

Task<void> EditTrackController::pickAndChooseCover(std::shared_ptr<CoverPicker> picker) {
  Task<std::optional<QString>> picking = picker->pickImage(qlm::tr("Images"));
  const std::optional<QString> picked = co_await guarded(this, std::move(picking));
  if (picked) chooseCover(QUrl::fromLocalFile(*picked));
}

void EditTrackController::save() {
  if (saving_ || !c_) return;
  setSaving(true);
  setErrorText({});
  // The coroutine takes its arguments by value, so typing after this point does not alter the
  // running save.
  runInBackground(runSave(c_->shared(trackEditorProvider), trackId_, fields_), lcLibrary,
                  QStringLiteral("save the track's tags"));
}

// The save goes on when the dialog closes meanwhile (the file may be half way written); only the
// dialog's own reaction is left out then.
Task<void> EditTrackController::runSave(std::shared_ptr<TrackEditor> editor, QString trackId,
                                        TrackEdit edit) {
  // Stays empty when the save throws; refusal then holds the text to show.
  std::optional<TrackEditOutcome> outcome;
  QString refusal;
  try {
    Task<TrackEditOutcome> saving = editor->save(trackId, std::move(edit));
    outcome = co_await guarded(this, std::move(saving));
  } catch (const TrackEditException& e) {
    // Shown as it stands, while other standard exceptions are logged and replaced by a general
    // text.
    refusal = e.message();
  } catch (const std::exception& e) {
    qCWarning(lcLibrary).noquote()
        << QStringLiteral("edit: saving track %1 failed: %2").arg(trackId, e.what());
    refusal = qlm::tr("The changes could not be saved.");
  }
  if (outcome)
    finishSave(*outcome);
  else
    refuseSave(refusal);
}

void EditTrackController::finishSave(TrackEditOutcome outcome) {
  setSaving(false);
  emit closeRequested();
  const QString notice = outcome == TrackEditOutcome::savedToLibraryOnly
                             ? qlm::tr("Saved in the app. The audio file itself was not changed.")
                             : qlm::tr("Done");
  const bool toFile = outcome != TrackEditOutcome::savedToLibraryOnly;
  c_->read(noticeServiceProvider)
      .showNotice(notice, toFile ? QStringLiteral("check") : QStringLiteral("info"));
}

// The fields and the cover stay as they are, and with the flag cleared the user can save again.
void EditTrackController::refuseSave(const QString& message) {
  setSaving(false);
  setErrorText(message);
}

// Because save clears the text first, the same refusal twice in a row still signals the dialog
// both times.
void EditTrackController::setErrorText(const QString& text) {
  if (text == errorText_) return;
  errorText_ = text;
  emit errorTextChanged();
}

void EditTrackController::setSaving(bool saving) {
  if (saving == saving_) return;
  saving_ = saving;
  emit savingChanged();
}

}  // namespace qlm
