#pragma once
// One button of an alert dialog and its kind. QML sees it as the value type `alertAction` (label
// and kind, "cancel" | "destructive" | "plain"), and a QList<AlertAction> as a list of them; a
// JavaScript object with those fields ({label: "OK", kind: "plain"}), which reaches C++ as a
// QVariantMap, converts to one.

#include <QtQml/qqml.h>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace qlm {

enum class AlertKind {
  Cancel,       ///< neutral
  Destructive,  ///< red: delete, clear, replace, restore
  Plain,        ///< the accent-filled main button
};

struct AlertAction {
  Q_GADGET
  QML_VALUE_TYPE(alertAction)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString kind READ kindName)

 public:
  QString label;   ///< already translated
  QVariant value;  ///< what choosing it returns (may be invalid: "no value")
  AlertKind kind = AlertKind::Plain;

  /// "cancel", "destructive" or "plain": the look of its button.
  QString kindName() const;
  /// From the fields of a JavaScript object; a missing or unknown kind is "plain".
  static AlertAction fromFields(const QVariantMap& fields);
};

struct AlertActionsForeign {
  Q_GADGET
  QML_FOREIGN(QList<qlm::AlertAction>)
  QML_ANONYMOUS
  QML_SEQUENTIAL_CONTAINER(qlm::AlertAction)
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
