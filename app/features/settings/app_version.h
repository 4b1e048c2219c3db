#pragma once
// What the settings screen says about the program and the computer it runs on: the version as
// the build states it, and the operating system as the support mail names it.

#include <QString>

namespace qlm {

/// The program's version without the build number ("1.0.3"); "?" when the build does not say.
QString appVersion();

/// The version followed by the build number in brackets ("1.0.3 (4)"); "?" when either is unknown.
QString appVersionWithBuild();

/// "Linux" and the distribution's name and version ("Linux Debian GNU/Linux 12 (bookworm)").
QString systemDescription();

/// The address that support mail goes to (a setting of the build).
QString supportAddress();

}  // namespace qlm
