/*
 * Runs the sox command line tool to synthesise tones and to measure audio files. Both makeTone()
 * and soxStat() go through runSox(), which blocks the calling thread and turns failure into a
 * std::runtime_error carrying sox's error text.
 */
#include "support/tone_files.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace qlm::test {

QString runSox(const QStringList& args) {
  QProcess sox;
  sox.start(QStringLiteral("sox"), args);
  // waitForFinished() is also false when sox could not be started, or is still running after 60
  // seconds.
  if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0)
    throw std::runtime_error(
        ("sox failed: " + args.join(' ') + ": " + sox.readAllStandardError()).toStdString());
  return QString::fromUtf8(sox.readAllStandardError());
}

QString makeTone(const QString& dir, const QString& name, double seconds, int frequency, double amplitude,
                 int rate, int channels) {
  const QString path = QDir(dir).filePath(name);
  // The first -n stands for no input file, as synth generates the sound. Fixed notation keeps very
  // short lengths out of exponent form: 0.00001 becomes "0.000010".
  runSox({"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16", path, "synth",
          QString::number(seconds, 'f', 6), "sine", QString::number(frequency), "vol",
          QString::number(amplitude)});
  return path;
}

double soxStat(const QString& file, const QString& figure) {
  const QString out = runSox({file, "-n", "stat"});
  // The figure must start a line and be followed by a colon: "Samples read" finds "Samples read:
  // 88200" and captures 88200. Escaping lets a figure's name contain characters special to
  // patterns.
  const QRegularExpression line("^" + QRegularExpression::escape(figure) + ":\\s*(\\S+)",
                                QRegularExpression::MultilineOption);
  const auto m = line.match(out);
  if (!m.hasMatch()) throw std::runtime_error(("no figure " + figure + " in: " + out).toStdString());
  return m.captured(1).toDouble();
}

}  // namespace qlm::test
