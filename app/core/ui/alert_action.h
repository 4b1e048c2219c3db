#pragma once
// One button of an alert dialog and its kind.

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace qlm {

enum class AlertKind {
  Cancel,       ///< neutral
  Destructive,  ///< red: delete, clear, replace, restore
  Plain,        ///< the accent-filled main button
};

struct AlertAction {
  QString label;   ///< already translated
  QVariant value;  ///< what choosing it returns (may be invalid: "no value")
  AlertKind kind = AlertKind::Plain;
};

/// The action that Enter chooses: the last whose kind is not Cancel, else the last. -1 when empty.
qsizetype defaultActionIndex(const QList<AlertAction>& actions);

/// A one-line text question. `validate` (optional) returns an error message, or an empty text
/// when the entered text is acceptable.
struct TextPrompt {
  QString title;
  QString hint;
  QString confirmLabel;  ///< empty: "OK" (translated)
  QString initial;
  std::function<QString(const QString&)> validate;
};

}  // namespace qlm
