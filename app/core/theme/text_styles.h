#pragma once
// The 13 text styles of the kit: font family "Roboto", a weight, a size in logical pixels (before
// the text scale) and a colour token. QlmText applies them; QML asks Theme.textStyle(name).

#include <QString>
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

/// {weight, size, colorToken, tabularFigures} for QML.
QVariantMap qlmTextStyleMap(const QString& name);

}  // namespace qlm
