#pragma once
// The user's look settings: theme mode, accent and text size. An immutable value; the theme
// controller replaces it whole.

#include <QObject>
#include <QString>

#include "core/theme/qlm_accent.h"

namespace qlm {

struct ThemeSettings {
  Q_GADGET
  Q_PROPERTY(Mode mode MEMBER mode CONSTANT)
  Q_PROPERTY(QString accentKey MEMBER accentKey CONSTANT)
  Q_PROPERTY(int textSize MEMBER textSize CONSTANT)
  Q_PROPERTY(double textScale READ textScale CONSTANT)

 public:
  enum Mode { System, Light, Dark };
  Q_ENUM(Mode)

  Mode mode = System;
  QString accentKey = QStringLiteral("appGreen");
  int textSize = 1;  ///< 0 smaller, 1 default, 2 larger

  const QlmAccent& accent() const { return accentByKey(accentKey); }
  /// 14/17 for 0, 19/17 for 2, 16/17 for anything else.
  double textScale() const;

  ThemeSettings withMode(Mode m) const { return {m, accentKey, textSize}; }
  ThemeSettings withAccentKey(const QString& key) const { return {mode, key, textSize}; }
  ThemeSettings withTextSize(int size) const { return {mode, accentKey, size}; }

  /// "system", "light" or "dark": the stored form of a mode.
  static QString modeName(Mode m);
  /// The mode named `name`; System for any other text.
  static Mode modeFromName(const QString& name);

  bool operator==(const ThemeSettings&) const = default;
};

}  // namespace qlm
