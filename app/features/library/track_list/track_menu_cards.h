#pragma once
// What the cards behind a row's "More" button show: the track's title, artist and artwork, the two
// quick actions, the actions and the destructive actions, each a list of menu entries. QML sees it
// as the value type `trackMenuCards`.

#include <QtQml/qqml.h>
#include <QList>
#include <QString>

#include "shared/widgets/menu_entry.h"

namespace qlm {

struct TrackMenuCards {
  Q_GADGET
  QML_VALUE_TYPE(trackMenuCards)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString artist MEMBER artist)
  Q_PROPERTY(QString artworkId MEMBER artworkId)
  Q_PROPERTY(QList<qlm::MenuEntry> quick MEMBER quick)
  Q_PROPERTY(QList<qlm::MenuEntry> actions MEMBER actions)
  Q_PROPERTY(QList<qlm::MenuEntry> destructive MEMBER destructive)

 public:
  QString title;
  QString artist;
  QString artworkId;
  QList<MenuEntry> quick;
  QList<MenuEntry> actions;
  QList<MenuEntry> destructive;
  bool operator==(const TrackMenuCards&) const = default;
};

}  // namespace qlm
