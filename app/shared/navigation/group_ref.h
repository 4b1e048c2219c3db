#pragma once
// A reference to one album, artist or genre: the open group of the grouped view and the key of its
// track list.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "shared/navigation/app_section.h"

namespace qlm {

struct GroupRef {
  Q_GADGET
  QML_VALUE_TYPE(groupRef)
  Q_PROPERTY(int section READ sectionIndex CONSTANT)
  Q_PROPERTY(QString name MEMBER name CONSTANT)

 public:
  AppSection section = AppSection::albums;
  QString name;

  int sectionIndex() const { return static_cast<int>(section); }
  bool operator==(const GroupRef&) const = default;
};

}  // namespace qlm
