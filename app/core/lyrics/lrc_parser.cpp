#include "core/lyrics/lrc_parser.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "core/lyrics/lrc_stamps.h"
#include "core/lyrics/lyrics_text.h"

namespace qlm {
namespace {

using lyrics_text::trimmed;
using lyrics_text::trimmedStart;

constexpr std::array<const char*, 18> kMetadataKeys = {"ar", "ti", "al",     "au",   "by",    "length",
                                                       "re", "ve", "offset", "#",    "tool",  "lang",
                                                       "la", "id", "hash",   "sign", "total", "kana"};
constexpr qint64 kMaxOffsetTagMs = 60'000'000;

bool isMetadataKey(QStringView key) {
  return std::any_of(kMetadataKeys.begin(), kMetadataKeys.end(), [key](const char* k) {
    return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
  });
}

/// A whole decimal number with an optional sign, within the offset tag's limit.
std::optional<qint64> offsetValueOf(QStringView value) {
  qsizetype at = 0;
  bool negative = false;
  if (!value.isEmpty() && (value[0] == u'+' || value[0] == u'-')) negative = value[at++] == u'-';
  if (at == value.size()) return std::nullopt;
  qint64 n = 0;
  for (; at < value.size(); ++at) {
    const char16_t c = value[at].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + (c - u'0');
    if (n > kMaxOffsetTagMs) return std::nullopt;  // also keeps long digit runs from overflowing
  }
  return negative ? -n : n;
}

/// Calls `visit` with every line of `text` split at CR LF, CR or LF, up to `maxLines` lines.
template <class Visit>
void forEachLine(QStringView text, int maxLines, Visit visit) {
  qsizetype start = 0;
  for (int count = 0; count < maxLines; ++count) {
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
    visit(text.sliced(start, end - start));
    if (end == text.size()) return;
    start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
  }
}

struct TimedEntry {
  double time;
  QString text;
};

/// What one pass over the text's lines collects.
struct Collected {
  std::vector<TimedEntry> timed;  // in the order found: the stable sort keeps it for equal times
  std::vector<QString> untimed;
  std::vector<double> lineTimes;  // scratch for the line being read
  qint64 offsetMs = 0;
  bool hasUntimedText = false;
  bool distinctTimes = false;

  void addTimed(double time, const QString& text) {
    if (timed.size() >= kMaxLyricsLines) return;
    if (!timed.empty() && time != timed.front().time) distinctTimes = true;
    timed.push_back({time, text});
  }
};

void collectLine(QStringView raw, Collected& into) {
  QStringView line = trimmed(raw);
  std::vector<double>& times = into.lineTimes;
  times.clear();
  bool metadata = false;
  while (!line.isEmpty() && line[0] == u'[') {
    const qsizetype close = line.indexOf(u']');
    if (close < 0) break;
    const QStringView tag = trimmed(line.sliced(1, close - 1));
    if (const auto time = lrc::timestampOf(tag)) {
      if (times.size() < kMaxLyricsLines) times.push_back(*time);
    } else {
      const qsizetype colon = tag.indexOf(u':');
      const QStringView key = trimmed(colon < 0 ? tag : tag.first(colon));
      if (!isMetadataKey(key)) break;  // a section name such as "[Chorus]" is text
      if (colon >= 0 && key.compare(QLatin1String("offset"), Qt::CaseInsensitive) == 0) {
        if (const auto value = offsetValueOf(trimmed(tag.sliced(colon + 1)))) into.offsetMs += *value;
      }
      metadata = true;
    }
    line = trimmedStart(line.sliced(close + 1));
  }
  const QString text =
      line.contains(u'<') ? lyrics_text::trimmedString(lrc::withoutWordTimings(line)) : line.toString();
  if (!times.empty()) {
    for (double time : times) into.addTimed(time, text);
  } else if (!(metadata && text.isEmpty()) && into.untimed.size() < kMaxLyricsLines) {
    into.hasUntimedText = into.hasUntimedText || !text.isEmpty();
    into.untimed.push_back(text);
  }
}

ParsedLyrics plainLyrics(const Collected& c) {
  ParsedLyrics result;
  auto add = [&result](const QString& text) {
    const QString t = lyrics_text::trimmedString(text);
    if (t.isEmpty() && (result.lines.isEmpty() || result.lines.back().text.isEmpty())) return;
    result.lines.append({t, std::nullopt});
  };
  if (c.hasUntimedText) {
    for (const QString& text : c.untimed) add(text);
  } else {
    for (const TimedEntry& entry : c.timed) add(entry.text);
  }
  while (!result.lines.isEmpty() && result.lines.back().text.isEmpty()) result.lines.removeLast();
  return result;
}

ParsedLyrics syncedLyrics(Collected& c) {
  std::stable_sort(c.timed.begin(), c.timed.end(),
                   [](const TimedEntry& a, const TimedEntry& b) { return a.time < b.time; });
  ParsedLyrics result;
  result.synced = true;
  result.lines.reserve(static_cast<qsizetype>(c.timed.size()));
  const double shift = static_cast<double>(c.offsetMs) / 1000.0;
  for (TimedEntry& entry : c.timed)
    result.lines.append({std::move(entry.text), std::max(0.0, entry.time - shift)});
  const auto emptyAt = [&result](qsizetype i) { return result.lines[i].text.isEmpty(); };
  while (result.lines.size() >= 2 && emptyAt(result.lines.size() - 1) && emptyAt(result.lines.size() - 2))
    result.lines.removeLast();
  return result;
}

}  // namespace

ParsedLyrics parseLyrics(const QString& text, qint64 offsetMs) {
  QStringView view = lyrics_text::cappedAt(text, kMaxLyricsChars);
  if (view.startsWith(QChar(0xFEFF))) view = view.sliced(1);
  Collected collected;
  collected.offsetMs = offsetMs;
  forEachLine(view, kMaxLyricsLines, [&collected](QStringView line) { collectLine(line, collected); });
  return collected.distinctTimes ? syncedLyrics(collected) : plainLyrics(collected);
}

QString stripLrcTimestamps(const QString& text) {
  QStringList lines;
  forEachLine(text, std::numeric_limits<int>::max(), [&lines](QStringView raw) {
    QStringView line = trimmed(raw);
    qsizetype at = 0;
    while (const qsizetype length = lrc::bracketStampLength(line, at)) {
      at += length;
      while (at < line.size() && lyrics_text::isSpace(line[at].unicode())) ++at;
    }
    lines << lyrics_text::trimmedString(lrc::withoutWordTimings(line.sliced(at)));
  });
  return lines.join(u'\n');
}

std::optional<bool> isRightToLeft(const QString& text) {
  std::optional<bool> rtl;
  lyrics_text::forEachCodePoint(text, [&rtl](char32_t c) {
    if (!QChar::isLetter(c)) return true;
    rtl = (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
    return false;
  });
  return rtl;
}

}  // namespace qlm
