#pragma once
// The rules of the lyrics edit dialog: type, paste or import lyrics (synced LRC or plain) for
// the current track, save them, or remove the track's lyrics. "Save" is enabled once the text
// differs from the one the dialog opened with; saving a blank text asks before it removes
// lyrics; "Cancel" asks before it drops changes. Questions are asked by the sheet itself (see
// `question`), so that they close with it when the track changes. An imported file replaces the
// text, nothing is saved until "Save".
//
// UI thread. Created by QML with the sheet, or by C++ (tests) with a container.

#include <QtQml/qqmlregistration.h>
#include <coroutine>

#include "core/utils/lifetime.h"
#include "features/lyrics/lyrics_edit_question.h"
#include "features/lyrics/lyrics_sheet_session.h"

namespace qlm {

class LyricsEditSession : public LyricsSheetSession {
  Q_OBJECT
  QML_ELEMENT
  /// The text the dialog opened with (set once, before the text is typed into). The text area
  /// binds to it, so typing must never notify it: each notice would put this text back.
  Q_PROPERTY(QString initialText READ initialText WRITE setInitialText NOTIFY initialTextChanged)
  /// The text as typed; the text area writes it on every change.
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(QString title READ title NOTIFY initialTextChanged)
  Q_PROPERTY(bool hadLyrics READ hadLyrics NOTIFY initialTextChanged)
  /// The text differs from the initial one: "Save" is enabled.
  Q_PROPERTY(bool changed READ changed NOTIFY changedChanged)
  Q_PROPERTY(QString importError READ importError NOTIFY importErrorChanged)
  /// The open question; not `asked` while none is.
  Q_PROPERTY(qlm::LyricsEditQuestion question READ question NOTIFY questionChanged)

 public:
  explicit LyricsEditSession(QObject* parent = nullptr);
  explicit LyricsEditSession(ProviderContainer& c, QObject* parent = nullptr);
  /// A question still open unwinds its asker (see guarded.h) rather than leaving it waiting.
  ~LyricsEditSession() override;

  QString initialText() const { return initialText_; }
  void setInitialText(const QString& text);
  QString text() const { return text_; }
  void setText(const QString& text);
  QString title() const;
  bool hadLyrics() const;
  bool changed() const { return text_ != initialText_; }
  QString importError() const { return importError_; }
  LyricsEditQuestion question() const { return question_; }

  Q_INVOKABLE void save();
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void remove();
  /// Opens the file dialog and puts the chosen file's text in place of the typed one.
  Q_INVOKABLE void importFile();
  /// The answer to the open question.
  Q_INVOKABLE void answer(bool confirmed);

  Task<> saving();
  Task<> cancelling();
  Task<> removing();
  Task<> importing();

 signals:
  void initialTextChanged();
  void textChanged();
  void changedChanged();
  void importErrorChanged();
  void questionChanged();
  /// The text was replaced by an import: the text area shows it.
  void textReplaced(const QString& text);

 private:
  /// Suspends the asker until the open question is answered.
  struct Answer {
    LyricsEditSession* session;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> asker) { session->asker_ = asker; }
    void await_resume() const {}
  };

  /// Asks the sheet's question; false when it is declined or the sheet closes first.
  Task<bool> ask(QString title, QString confirm, QString cancel);
  /// Resumes the coroutine that awaits the answer, if one does.
  void resumeAsker();
  void setImportError(const QString& text);
  void dropQuestion();
  /// Replaces both texts, notifying each property whose value changed.
  void setTexts(const QString& initialText, const QString& text);

  QString initialText_;
  QString text_;
  QString importError_;
  LyricsEditQuestion question_;
  bool confirmed_ = false;  ///< the last answer given
  std::coroutine_handle<> asker_;
  bool busy_ = false;
  Lifetime lifetime_;  // last: ends before the other members go
};

}  // namespace qlm
