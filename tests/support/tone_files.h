#pragma once
// Audio fixtures made on the fly with sox: tones and silence of a given length in a folder of the
// test's own. Each function fails the test (QFAIL-style exception) when sox is missing or fails.

#include <QString>
#include <QStringList>

namespace qlm::test {

/// Writes a sine tone of `seconds` at `frequency` Hz and `amplitude` (0..1) to dir/name; the file
/// type follows the name's extension (wav, flac, mp3, ogg). Returns the path.
QString makeTone(const QString& dir, const QString& name, double seconds, int frequency = 440,
                 double amplitude = 0.5, int rate = 44100, int channels = 2);

/// Runs sox with `args` and returns its standard error text (where "stat" prints its figures).
QString runSox(const QStringList& args);

/// A figure of `sox FILE -n stat` ("RMS amplitude", "Maximum amplitude", "Samples read", ...).
double soxStat(const QString& file, const QString& figure);

}  // namespace qlm::test
