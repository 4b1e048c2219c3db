/*
 * Maps settings to scales and stored names; modeFromName reverses modeName for each of the three
 * modes.
 */
#include "core/theme/theme_settings.h"

namespace qlm {

double ThemeSettings::textScale() const {
  if (textSize == 0) return 14.0 / 17.0;
  if (textSize == 2) return 19.0 / 17.0;
  return 16.0 / 17.0;
}

QString ThemeSettings::modeName(Mode m) {
  switch (m) {
    case Light:
      return QStringLiteral("light");
    case Dark:
      return QStringLiteral("dark");
    case System:
      break;
  }
  // Outside the switch, so every path returns a string.
  return QStringLiteral("system");
}

ThemeSettings::Mode ThemeSettings::modeFromName(const QString& name) {
  if (name == u"light") return Light;
  if (name == u"dark") return Dark;
  return System;
}

}  // namespace qlm
