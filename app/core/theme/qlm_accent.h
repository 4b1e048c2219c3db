#pragma once
// The eleven accent colours the user can pick. Each has a light-theme colour and label and, for
// some, dark-theme variants and the colour of its sample in the accent list.

#include <QColor>
#include <QList>
#include <QString>

namespace qlm {

struct QlmAccent {
  QString key;    ///< stored in preference "theme_accent"
  QString label;  ///< English source text, shown through tr
  QColor color;
  QString darkLabel;   ///< empty: `label`
  QColor darkColor;    ///< invalid: `color`
  QColor lightSwatch;  ///< invalid: `color`
  QColor darkSwatch;   ///< invalid: the dark colour

  QColor colorFor(bool dark) const { return dark && darkColor.isValid() ? darkColor : color; }
  QString labelFor(bool dark) const { return dark && !darkLabel.isEmpty() ? darkLabel : label; }
  QColor swatchFor(bool dark) const;
};

/// The accents in list order; the first is the default, "appGreen".
const QList<QlmAccent>& qlmAccents();
/// The accent whose key is `key`; appGreen for an unknown or empty key.
const QlmAccent& accentByKey(const QString& key);
/// True when `key` names an accent.
bool isAccentKey(const QString& key);

}  // namespace qlm
