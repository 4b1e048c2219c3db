// The LRC parser's figures, each measured against a baseline in the same run:
// - parsing a 5 000-line LRC text versus a bare split of the same text into lines
//   (counter "parse_over_split": should stay at or below 2 for plain LRC, argument 0; enhanced LRC
//   with word marks on every line, argument 1, is reported beside it);
// - finding the active line for a playback position in 5 000-line lyrics versus 50-line lyrics
//   (counter "long_over_short": at or below 2, since the lookup is a bisection, not a scan).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>

#include "core/lyrics/lrc_parser.h"
#include "qt_benchmark_main.h"

namespace {

using Clock = std::chrono::steady_clock;

QString stamp(int centis) {
  return QStringLiteral("[%1:%2.%3]")
      .arg(centis / 6000, 2, 10, QChar('0'))
      .arg(centis / 100 % 60, 2, 10, QChar('0'))
      .arg(centis % 100, 2, 10, QChar('0'));
}

/// A few metadata tags and `lines` stamped lines 0.5 s apart, in the forms LRC files use: every
/// twentieth an empty pause, every tenth a line stamped twice (a repeated chorus). With
/// `wordTimings` every line also carries enhanced-LRC word marks.
QString lrcText(int lines, bool wordTimings = false) {
  QString text = QStringLiteral("[ar:Bench Artist]\n[ti:Bench Title]\n[length: 41:40]\n[by:bench]\n");
  for (int i = 0; i < lines; ++i) {
    const int centis = i * 50;
    text += stamp(centis);
    if (i % 10 == 5 && i + 100 < lines) text += stamp(centis + 5000);
    if (i % 20 == 19)
      text += u'\n';
    else if (wordTimings)
      text += QStringLiteral("Line %1 <00:01.20>with <00:01.50>a few <00:02.00>more words\n").arg(i);
    else
      text += QStringLiteral("Line %1 with a few more words to sing along\n").arg(i);
  }
  return text;
}

double splitOnce(const QString& text) {
  const auto start = Clock::now();
  QStringList lines = text.split(u'\n');
  benchmark::DoNotOptimize(lines);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double parseOnce(const QString& text) {
  const auto start = Clock::now();
  qlm::ParsedLyrics parsed = qlm::parseLyrics(text);
  benchmark::DoNotOptimize(parsed);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Seconds for `lookups` position updates spread over the whole of `lyrics`.
double lookUp(const qlm::ParsedLyrics& lyrics, int lookups) {
  const double end = *lyrics.lines.back().time + 1;
  const auto start = Clock::now();
  int found = 0;
  for (int i = 0; i < lookups; ++i) {
    const auto range = lyrics.activeRange(end * (i % 997) / 997.0);
    found += range ? range->last : 0;
  }
  benchmark::DoNotOptimize(found);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ParseVersusLineSplit(benchmark::State& state) {
  const QString text = lrcText(5000, state.range(0) == 1);
  double split = 0, parse = 0;
  for (auto _ : state) {
    // Interleaved, so both see the same machine load.
    split += splitOnce(text);
    const double p = parseOnce(text);
    parse += p;
    state.SetIterationTime(p);
  }
  state.counters["split_us"] = split / state.iterations() * 1e6;
  state.counters["parse_us"] = parse / state.iterations() * 1e6;
  state.counters["parse_over_split"] = parse / split;
}
// Argument 0: plain LRC; 1: enhanced LRC with word-timing marks on every line.
BENCHMARK(BM_ParseVersusLineSplit)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

void BM_ActiveLineLongVersusShort(benchmark::State& state) {
  const qlm::ParsedLyrics longLyrics = qlm::parseLyrics(lrcText(5000));
  const qlm::ParsedLyrics shortLyrics = qlm::parseLyrics(lrcText(50));
  constexpr int kLookups = 100000;
  double longTime = 0, shortTime = 0;
  for (auto _ : state) {
    shortTime += lookUp(shortLyrics, kLookups);
    const double l = lookUp(longLyrics, kLookups);
    longTime += l;
    state.SetIterationTime(l);
  }
  state.counters["short_ns_per_lookup"] = shortTime / state.iterations() / kLookups * 1e9;
  state.counters["long_ns_per_lookup"] = longTime / state.iterations() / kLookups * 1e9;
  state.counters["long_over_short"] = longTime / shortTime;
}
BENCHMARK(BM_ActiveLineLongVersusShort)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
