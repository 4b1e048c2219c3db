#include "core/ui/alert_action.h"

namespace qlm {

qsizetype defaultActionIndex(const QList<AlertAction>& actions) {
  for (qsizetype i = actions.size() - 1; i >= 0; --i)
    if (actions[i].kind != AlertKind::Cancel) return i;
  return actions.size() - 1;
}

}  // namespace qlm
