/*
 * Turns the loosely typed fields of an alert button into an AlertAction and back into a kind name,
 * and picks the button that Enter chooses. The converter is registered during static
 * initialisation, before any QVariantMap has to become an action.
 */
#include "core/ui/alert_action.h"

namespace qlm {

namespace {

// The alerts that QML writes as lists of objects reach a list of actions through this.
[[maybe_unused]] const bool converts =
    QMetaType::registerConverter<QVariantMap, AlertAction>(&AlertAction::fromFields);

}  // namespace

QString AlertAction::kindName() const {
  switch (kind) {
    case AlertKind::Cancel:
      return QStringLiteral("cancel");
    case AlertKind::Destructive:
      return QStringLiteral("destructive");
    case AlertKind::Plain:
      break;
  }
  return QStringLiteral("plain");
}

AlertAction AlertAction::fromFields(const QVariantMap& fields) {
  const QString kind = fields.value(QStringLiteral("kind")).toString();
  return AlertAction{.label = fields.value(QStringLiteral("label")).toString(),
                     .value = fields.value(QStringLiteral("value")),
                     .kind = kind == u"cancel"        ? AlertKind::Cancel
                             : kind == u"destructive" ? AlertKind::Destructive
                                                      : AlertKind::Plain};
}

qsizetype defaultActionIndex(const QList<AlertAction>& actions) {
  // Searches from the end: for Cancel, Destructive, Cancel it gives 1. With only Cancel buttons it
  // falls through to the last one, and an empty list skips the loop and gives 0 - 1 = -1.
  for (qsizetype i = actions.size() - 1; i >= 0; --i)
    if (actions[i].kind != AlertKind::Cancel) return i;
  return actions.size() - 1;
}

}  // namespace qlm
