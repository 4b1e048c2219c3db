#pragma once
// One open dialog as the QML DialogLayer sees it: what to show, and how it closes. The dialog
// service creates it, hands it to the layer through DialogRequests and awaits `done`.
// UI thread only; owned by the dialog service, borrowed by QML.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <optional>

#include "core/ui/alert_action.h"

namespace qlm {

class PendingDialog : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("opened by the dialog service")
  Q_PROPERTY(bool isPrompt READ isPrompt CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString message READ message CONSTANT)
  /// The buttons in reading order.
  Q_PROPERTY(QList<qlm::AlertAction> actions READ actions CONSTANT)
  Q_PROPERTY(int defaultIndex READ defaultIndex CONSTANT)
  /// True when Enter would choose a destructive action: then only a fresh key press confirms.
  Q_PROPERTY(bool defaultIsDestructive READ defaultIsDestructive CONSTANT)
  Q_PROPERTY(QString hint READ hint CONSTANT)
  Q_PROPERTY(QString initial READ initial CONSTANT)
  Q_PROPERTY(QString error READ error NOTIFY errorChanged)

 public:
  /// An alert.
  PendingDialog(QString title, QString message, QList<AlertAction> actions);
  /// A text prompt: the actions are "Cancel" and the confirm label.
  explicit PendingDialog(TextPrompt prompt);

  bool isPrompt() const { return prompt_.has_value(); }
  QString title() const { return title_; }
  QString message() const { return message_; }
  QList<AlertAction> actions() const { return actions_; }
  int defaultIndex() const { return int(defaultActionIndex(actions_)); }
  bool defaultIsDestructive() const;
  QString hint() const { return prompt_ ? prompt_->hint : QString(); }
  QString initial() const { return prompt_ ? prompt_->initial : QString(); }
  QString error() const { return error_; }

  /// Alert: closes with the value of action `index`. Prompt: index 0 (Cancel) dismisses.
  Q_INVOKABLE void choose(int index);
  /// Prompt: closes with `text` unless the validator rejects it, which sets `error`.
  Q_INVOKABLE void submit(const QString& text);
  /// Closes with no value (Escape, a click outside, the window going away).
  Q_INVOKABLE void dismiss();

  Q_INVOKABLE bool isDone() const { return done_; }
  /// The value it closed with; std::nullopt when dismissed or the action had no value.
  const std::optional<QVariant>& result() const { return result_; }

 signals:
  /// Emitted once, on the event-loop turn after the dialog closed (isDone() is true at once).
  void done();
  void errorChanged();

 private:
  void finish(std::optional<QVariant> value);

  QString title_;
  QString message_;
  QList<AlertAction> actions_;
  std::optional<TextPrompt> prompt_;
  QString error_;
  bool done_ = false;
  std::optional<QVariant> result_;
};

}  // namespace qlm
