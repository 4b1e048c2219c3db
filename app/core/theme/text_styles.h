#pragma once
// The text styles of the kit, named for the role of a text (a row's title, a caption, a button):
// font family "Roboto", a weight, a size in logical pixels (before the text scale) and a colour
// token. QlmText applies them; QML asks Theme.textStyle(name), and text inputs take their size from
// a field style (font.pixelSize: Theme.textStyle("field").size * TextScale.factor). A text that is
// part of a drawing (a glyph, a large figure) may set its own size.

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qlm {

struct QlmTextStyle {
  int weight = 400;
  double size = 15;
  QString colorToken = QStringLiteral("textPrimary");
  bool tabularFigures = false;
};

inline constexpr const char* kFontFamily = "Roboto";

/// The style named `name` ("rowTitle", "meta", ...); "body" for an unknown name.
QlmTextStyle qlmTextStyle(const QString& name);

/// Every style's name, in no particular order.
QStringList qlmTextStyleNames();

/// {weight, size, colorToken, tabularFigures} for QML.
QVariantMap qlmTextStyleMap(const QString& name);

}  // namespace qlm
