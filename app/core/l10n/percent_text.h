#pragma once
// Percentages as the interface language writes them: "42%" in English, "42 %" in German, "%42" in
// Turkish, "٤٢٪" in Arabic. Every screen that shows a share or a level in percent goes through
// here (QML: Qlm.percent(fraction)), so none builds "N%" by hand.
//
// UI thread only; the formats are made once per locale.

#include <QString>

namespace qlm {

/// `fraction` (held to 0..1) as a whole percentage in `localeName` ("de", "pt_BR", "zh_CN").
QString percentText(double fraction, const QString& localeName);

}  // namespace qlm
