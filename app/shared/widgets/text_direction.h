#pragma once
// Library texts (titles, artists, albums, file names) in the interface's direction: QML
// `TextDirection.shownIn(text, plain, rightToLeft)` (LibraryText uses it).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace qlm {

class TextDirection : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  /// `text` as a line of an interface laid out right to left (`interfaceRtl`) or left to right
  /// shows it in its own direction: as it is where the text is written the interface's way, and
  /// otherwise isolated (U+2068 ... U+2069), so that its neutral ends stay with it ("Song «m4a»"
  /// never reads "«Song «m4a"). `plain` is the text without markup, whose first letter with a
  /// direction decides (a text without one keeps the interface's).
  Q_INVOKABLE static QString shownIn(const QString& text, const QString& plain, bool interfaceRtl);
};

}  // namespace qlm
