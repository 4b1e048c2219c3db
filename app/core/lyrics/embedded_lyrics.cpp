/*
 * Reads the lyrics from a file's tags, trims and caps them, and turns a failed read or blank text
 * into no value. The asynchronous form runs the same function on the global thread pool.
 */
#include "core/lyrics/embedded_lyrics.h"
#include "core/utils/task.h"

#include <QThreadPool>

#include "core/lyrics/lyrics_text.h"
#include "core/tags/read_tags.h"
#include "core/utils/log_categories.h"
#include "core/utils/worker_task.h"

namespace qlm {

std::optional<QString> embeddedLyricsOf(const QString& path) {
  std::optional<QString> lyrics;
  try {
    lyrics = readTags(path, false).lyrics;
  } catch (const std::exception& e) {
    qCDebug(lcLyrics).noquote() << "lyrics: no tag lyrics in" << path << ":" << e.what();
    return std::nullopt;
  }
  if (!lyrics) return std::nullopt;
  const QString text = lyrics_text::trimmedString(*lyrics);
  // A tag of nothing but whitespace counts as no lyrics. Trimming comes before the cut, so leading
  // blanks do not use up the limit.
  if (text.isEmpty()) return std::nullopt;
  return lyrics_text::cappedAt(text, kMaxEmbeddedLyricsChars).toString();
}

Task<std::optional<QString>> readEmbeddedLyrics(QString path) {
  // Named locals: GCC 12 mishandles temporaries inside co_await expressions.
  auto job = [path] { return embeddedLyricsOf(path); };
  // The job carries its own copy of the path, so the worker shares no string object with the
  // coroutine.
  Task<std::optional<QString>> reading = runOnWorker(*QThreadPool::globalInstance(), std::move(job));
  co_return co_await reading;
}

}  // namespace qlm
