#include "core/lyrics/lrc_parser.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "core/lyrics/lrc_stamps.h"
#include "core/lyrics/lyric_order.h"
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

/// The next position of one character in `text` before `end` (`end` when there is none). It is
/// searched again only once passed, so asking for every line costs one search per occurrence, not
/// one per line. QString's own search is vectorised (QStringView's, in Qt 6.4, runs a general
/// substring search for one character).
struct NextChar {
  const QString& text;
  QChar c;
  qsizetype end;
  qsizetype at = -1;

  qsizetype from(qsizetype start) {
    if (at < start) {
      at = text.indexOf(c, start);
      if (at < 0 || at > end) at = end;
    }
    return at;
  }
};

/// Calls `visit` with the start and the end of every line of `text` from `begin` to `end`, split
/// at CR LF, CR or LF, up to `maxLines` lines.
template <class Visit>
void forEachLine(const QString& text, qsizetype begin, qsizetype end, int maxLines, Visit visit) {
  NextChar lf{text, u'\n', end};
  NextChar cr{text, u'\r', end};
  qsizetype start = begin;
  for (int count = 0; count < maxLines; ++count) {
    const qsizetype stop = std::min(lf.from(start), cr.from(start));
    visit(start, stop);
    if (stop == end) return;
    start = stop + (text[stop] == u'\r' && stop + 1 < end && text[stop + 1] == u'\n' ? 2 : 1);
  }
}

/// What one pass over the text's lines collects.
struct Collected {
  QList<LyricLine> firsts;            // each text line's first stamp, in text order, times not yet offset
  std::vector<RepeatedLine> repeats;  // its further stamps
  std::vector<QString> untimed;
  std::vector<double> lineTimes;  // scratch for the line being read
  qint64 offsetMs = 0;
  bool hasUntimedText = false;
  bool distinctTimes = false;
  qsizetype expectedLines = 0;  // a guess from the text's length, to grow the list once

  qsizetype timedCount() const { return firsts.size() + static_cast<qsizetype>(repeats.size()); }

  void addTimed(double time, QString text, bool repeat) {
    if (timedCount() >= kMaxLyricsLines) return;
    if (firsts.isEmpty())
      firsts.reserve(std::min<qsizetype>(kMaxLyricsLines, expectedLines));
    else
      distinctTimes = distinctTimes || time != *firsts.front().time;
    if (repeat)
      repeats.push_back({LyricLine{std::move(text), time}, firsts.size()});
    else
      firsts.emplaceBack(LyricLine{std::move(text), time});
  }
};

/// Reads one line; `hasMark` tells whether it holds a "<" that may start a word-timing mark.
void collectLine(QStringView raw, bool hasMark, Collected& into) {
  QStringView line = trimmed(raw);
  std::vector<double>& times = into.lineTimes;
  times.clear();
  bool metadata = false;
  while (!line.isEmpty() && line[0] == u'[') {
    // "[mm:ss.xx]", the form nearly every line starts with, needs no search for its "]".
    if (line.size() >= 10 && line[9] == u']') {
      if (const auto time = lrc::commonStampOf(line.sliced(1, 8))) {
        if (times.size() < kMaxLyricsLines) times.push_back(*time);
        line = trimmedStart(line.sliced(10));
        continue;
      }
    }
    qsizetype close = 1;  // the "]" is a few characters away: a plain loop beats a library search
    while (close < line.size() && line[close] != u']') ++close;
    if (close == line.size()) break;
    const QStringView tag = trimmed(line.sliced(1, close - 1));
    if (const auto time = lrc::timestampOf(tag)) {
      if (times.size() < kMaxLyricsLines) times.push_back(*time);
    } else {
      const qsizetype colon = lyrics_text::indexOfChar(tag, u':');
      const QStringView key = trimmed(colon < 0 ? tag : tag.first(colon));
      if (!isMetadataKey(key)) break;  // a section name such as "[Chorus]" is text
      if (colon >= 0 && key.compare(QLatin1String("offset"), Qt::CaseInsensitive) == 0) {
        if (const auto value = offsetValueOf(trimmed(tag.sliced(colon + 1)))) into.offsetMs += *value;
      }
      metadata = true;
    }
    line = trimmedStart(line.sliced(close + 1));
  }
  QString text = hasMark ? lyrics_text::trimmedString(lrc::withoutWordTimings(line)) : line.toString();
  if (!times.empty()) {
    for (std::size_t i = 0; i + 1 < times.size(); ++i) into.addTimed(times[i], text, i > 0);
    into.addTimed(times.back(), std::move(text), times.size() > 1);
  } else if (!(metadata && text.isEmpty()) && into.untimed.size() < kMaxLyricsLines) {
    into.hasUntimedText = into.hasUntimedText || !text.isEmpty();
    into.untimed.push_back(std::move(text));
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
    // Stamped lines alone, all at one time: their texts in the order of the text.
    for (const LyricLine& line : inTimeOrder(c.firsts, c.repeats)) add(line.text);
  }
  while (!result.lines.isEmpty() && result.lines.back().text.isEmpty()) result.lines.removeLast();
  return result;
}

ParsedLyrics syncedLyrics(Collected& c) {
  ParsedLyrics result{inTimeOrder(std::move(c.firsts), std::move(c.repeats)), true};
  const double shift = static_cast<double>(c.offsetMs) / 1000.0;
  if (shift != 0) {
    for (LyricLine& line : result.lines) line.time = std::max(0.0, *line.time - shift);
  }
  const auto emptyAt = [&result](qsizetype i) { return result.lines[i].text.isEmpty(); };
  while (result.lines.size() >= 2 && emptyAt(result.lines.size() - 1) && emptyAt(result.lines.size() - 2))
    result.lines.removeLast();
  return result;
}

}  // namespace

ParsedLyrics parseLyrics(const QString& text, qint64 offsetMs) {
  const qsizetype begin = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
  const qsizetype end = std::max(begin, lyrics_text::cappedAt(text, kMaxLyricsChars).size());
  Collected collected;
  collected.offsetMs = offsetMs;
  collected.expectedLines = (end - begin) / 48 + 16;
  NextChar mark{text, u'<', end};
  forEachLine(text, begin, end, kMaxLyricsLines, [&](qsizetype start, qsizetype stop) {
    collectLine(QStringView(text).sliced(start, stop - start), mark.from(start) < stop, collected);
  });
  return collected.distinctTimes ? syncedLyrics(collected) : plainLyrics(collected);
}

QString stripLrcTimestamps(const QString& text) {
  QStringList lines;
  forEachLine(text, 0, text.size(), std::numeric_limits<int>::max(), [&](qsizetype start, qsizetype stop) {
    QStringView line = trimmed(QStringView(text).sliced(start, stop - start));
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
