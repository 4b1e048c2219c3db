#pragma once
// The question the lyrics edit dialog asks over itself ("Discard changes?", "Remove lyrics for this
// track?"): its title and the labels of its two buttons. QML sees it as the value type
// `lyricsEditQuestion`; while no question is asked, `asked` is false and the texts are empty.

#include <QtQml/qqml.h>
#include <QList>
#include <QString>

#include "core/ui/alert_action.h"

namespace qlm {

struct LyricsEditQuestion {
  Q_GADGET
  QML_VALUE_TYPE(lyricsEditQuestion)
  Q_PROPERTY(bool asked MEMBER asked)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString confirm MEMBER confirm)
  Q_PROPERTY(QString cancel MEMBER cancel)
  /// Its buttons: cancel, then the destructive confirm.
  Q_PROPERTY(QList<qlm::AlertAction> actions READ actions)

 public:
  bool asked = false;
  QString title;
  QString confirm;  ///< the destructive button that answers yes
  QString cancel;   ///< the button that answers no
  bool operator==(const LyricsEditQuestion&) const = default;

  QList<AlertAction> actions() const {
    return {AlertAction{cancel, false, AlertKind::Cancel},
            AlertAction{confirm, true, AlertKind::Destructive}};
  }
};

}  // namespace qlm
