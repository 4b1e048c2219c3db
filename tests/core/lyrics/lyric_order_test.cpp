#include <QtTest>

#include <QRandomGenerator>
#include <algorithm>

#include "core/lyrics/lyric_order.h"

using qlm::LyricLine;
using qlm::RepeatedLine;

namespace {

/// One text line with its stamps, as the parser splits it into firsts and repeats.
struct TextLine {
  QString text;
  QList<double> times;
};

/// The reference: every stamp's line in text order, sorted stably by time.
QList<LyricLine> expectedOrder(const QList<TextLine>& text) {
  QList<LyricLine> all;
  for (const TextLine& line : text)
    for (double t : line.times) all.append({line.text, t});
  std::stable_sort(all.begin(), all.end(),
                   [](const LyricLine& a, const LyricLine& b) { return *a.time < *b.time; });
  return all;
}

QList<LyricLine> ordered(const QList<TextLine>& text) {
  QList<LyricLine> firsts;
  std::vector<RepeatedLine> repeats;
  for (const TextLine& line : text) {
    for (qsizetype i = 1; i < line.times.size(); ++i)
      repeats.push_back({{line.text, line.times[i]}, firsts.size() + 1});
    firsts.append({line.text, line.times.front()});
  }
  return qlm::inTimeOrder(firsts, repeats);
}

}  // namespace

class LyricOrderTest : public QObject {
  Q_OBJECT
 private slots:
  void repeatsMergeInTextOrderAtEqualTimes() {
    const QList<TextLine> text{{"a", {1}}, {"b", {2, 3}}, {"c", {3}}, {"d", {4, 3, 4}}};
    QCOMPARE(ordered(text), expectedOrder(text));
  }

  // Texts in order, in order but for repeats, and in no order at all, with many equal times: the
  // merge and the sort must both give exactly the stable order of the text.
  void agreesWithAStableSortOfTheText() {
    QRandomGenerator random(20240607);
    for (int round = 0; round < 300; ++round) {
      QList<TextLine> text;
      const int lines = random.bounded(1, 40);
      const bool shuffled = round % 3 == 0;
      for (int i = 0; i < lines; ++i) {
        TextLine line{QString::number(i), {shuffled ? double(random.bounded(10)) : i / 2.0}};
        for (int extra = random.bounded(3); extra > 0; --extra) line.times.append(random.bounded(25) / 2.0);
        text.append(line);
      }
      QCOMPARE(ordered(text), expectedOrder(text));
    }
  }
};

QTEST_GUILESS_MAIN(LyricOrderTest)
#include "lyric_order_test.moc"
