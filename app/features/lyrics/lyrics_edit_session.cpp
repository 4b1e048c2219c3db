/*
 * Runs the work behind the lyrics edit sheet. The invokable methods each start a coroutine, and a
 * coroutine that needs a yes or no waits in ask() until answer() stores the reply and queues its
 * resumption. text_ and initialText_ decide between them whether there is anything to save or
 * discard, while busy_ keeps storing and removing from overlapping. The sheet may close during a
 * wait, so the steps that follow a question or an import look at isClosed() again.
 */
#include "features/lyrics/lyrics_edit_session.h"

#include <utility>

#include "core/l10n/tr.h"
#include "core/lyrics/lyrics_exception.h"
#include "core/lyrics/lyrics_file.h"
#include "core/lyrics/lyrics_text.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "features/lyrics/lyrics_controller.h"
#include "features/lyrics/lyrics_file_picker.h"

namespace qlm {

LyricsEditSession::LyricsEditSession(QObject* parent) : LyricsSheetSession(parent) {
  // Closing the sheet declines an open question, so that its asker finishes instead of staying
  // suspended.
  connect(this, &LyricsSheetSession::closeRequested, this, &LyricsEditSession::dropQuestion);
}

LyricsEditSession::LyricsEditSession(ProviderContainer& c, QObject* parent) : LyricsSheetSession(c, parent) {
  connect(this, &LyricsSheetSession::closeRequested, this, &LyricsEditSession::dropQuestion);
}

LyricsEditSession::~LyricsEditSession() {
  // Must come before the resume: the asker then unwinds in guarded() rather than carrying on with
  // an object that is being destroyed. The resume is direct because a queued call to this object
  // would be dropped.
  lifetime_.end();
  resumeAsker();
}

void LyricsEditSession::setInitialText(const QString& text) {
  // With both texts empty, an initial text "a" makes both "a" and changed() stays false.
  setTexts(text, changed() ? text_ : text);  // a typed text stays as typed
}

void LyricsEditSession::setText(const QString& text) { setTexts(initialText_, text); }

void LyricsEditSession::setTexts(const QString& initialText, const QString& text) {
  // Read before the assignments, and both members are stored before the first signal, so that a
  // handler never sees one new text beside one old one.
  const bool wasChanged = changed();
  const bool initialMoved = initialText != initialText_;
  const bool textMoved = text != text_;
  initialText_ = initialText;
  text_ = text;
  if (initialMoved) emit initialTextChanged();
  if (textMoved) emit textChanged();
  if (changed() != wasChanged) emit changedChanged();
}

QString LyricsEditSession::title() const {
  return hadLyrics() ? qlm::tr("Edit Lyrics") : qlm::tr("Add Lyrics");
}

bool LyricsEditSession::hadLyrics() const { return !lyrics_text::trimmed(initialText_).isEmpty(); }

void LyricsEditSession::setImportError(const QString& text) {
  if (text == importError_) return;
  importError_ = text;
  emit importErrorChanged();
}

void LyricsEditSession::save() { start(saving(), "save the lyrics"); }
void LyricsEditSession::cancel() { start(cancelling(), "close the lyrics editor"); }
void LyricsEditSession::remove() { start(removing(), "remove the lyrics"); }
void LyricsEditSession::importFile() { start(importing(), "import a lyrics file"); }

Task<bool> LyricsEditSession::ask(QString title, QString confirm, QString cancel) {
  // One question at a time: none open, and none answered whose asker has yet to go on.
  if (isClosed() || question_.asked || asker_) co_return false;
  question_ = LyricsEditQuestion{.asked = true, .title = title, .confirm = confirm, .cancel = cancel};
  emit questionChanged();
  // Guarded by the lifetime, which the destructor ends before it resumes the asker.
  co_await guarded(lifetime_, Answer{this});
  // A yes counts only if the sheet is still open, since it can close between the answer and the
  // queued resumption.
  co_return confirmed_ && !isClosed();
}

void LyricsEditSession::answer(bool confirmed) {
  if (!question_.asked) return;
  question_ = {};
  confirmed_ = confirmed;
  emit questionChanged();
  // The asker goes on from the event loop, never inside the handler that answered.
  QMetaObject::invokeMethod(this, &LyricsEditSession::resumeAsker, Qt::QueuedConnection);
}

void LyricsEditSession::resumeAsker() {
  // The handle is emptied before resuming: the coroutine may go on to ask again and store a new
  // one, and a second call finds nothing to resume.
  if (auto asker = std::exchange(asker_, {})) asker.resume();
}

void LyricsEditSession::dropQuestion() { answer(false); }

Task<> LyricsEditSession::saving() {
  if (!changed() || busy_ || isClosed()) co_return;
  if (!lyrics_text::trimmed(text_).isEmpty()) {
    // Set before the store begins, so that a second save or a removal returns early during the
    // wait.
    busy_ = true;
    Task<bool> storing = controller().saveText(text_, trackId());
    const bool saved = co_await guarded(this, std::move(storing));
    busy_ = false;
    // A refused save keeps the dialog with the text as typed; the panel tells why.
    if (saved) close();
    co_return;
  }
  if (!hadLyrics()) {
    close();  // nothing was there and nothing was typed
    co_return;
  }
  // Blank text over existing lyrics means removal, with its question. busy_ is still false here,
  // as removing() requires.
  co_await removing();
}

Task<> LyricsEditSession::removing() {
  if (busy_ || isClosed()) co_return;
  Task<bool> asking =
      ask(qlm::tr("Remove lyrics for this track?"), qlm::tr("Remove Lyrics"), qlm::tr("Cancel"));
  // Also ends here when ask() refuses because another question is open.
  if (!co_await guarded(this, std::move(asking))) co_return;
  busy_ = true;
  Task<bool> removingLyrics = controller().remove(trackId());
  co_await guarded(this, std::move(removingLyrics));
  busy_ = false;
  close();  // whether or not the removal was stored: the panel tells a failure
}

Task<> LyricsEditSession::cancelling() {
  if (isClosed()) co_return;
  if (changed()) {
    Task<bool> asking = ask(qlm::tr("Discard changes?"), qlm::tr("Discard"), qlm::tr("Keep Editing"));
    if (!co_await guarded(this, std::move(asking))) co_return;
  }
  close();
}

Task<> LyricsEditSession::importing() {
  if (isClosed()) co_return;
  Task<std::optional<QString>> picking = container().read(lyricsFilePickerProvider).pickLyricsFile();
  const std::optional<QString> file = co_await guarded(this, std::move(picking));
  if (isClosed() || !file) co_return;
  // Stays empty when reading throws, which is how the code after the catch recognises a failure.
  std::optional<QString> read;
  try {
    Task<QString> reading = readLyricsFile(*file);
    read = co_await guarded(this, std::move(reading));
  } catch (const std::exception& e) {
    qCInfo(lcLyrics).noquote() << "lyrics: import failed:" << e.what();
  }
  if (isClosed()) co_return;
  if (!read) {
    setImportError(LyricsException(LyricsError::unreadableFile).message());
    co_return;
  }
  // Reached only after a successful read; a cancelled file dialog leaves the earlier message
  // standing.
  setImportError({});
  setText(*read);
  // Needed beside setText() because the text area is bound to initialText, which an import leaves
  // alone.
  emit textReplaced(*read);
}

}  // namespace qlm
