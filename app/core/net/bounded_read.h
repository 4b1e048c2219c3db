#pragma once
// Reads a body (or one part of a multipart body) to its end and keeps it when it is small enough:
// for the short JSON and form values the servers take. A longer one is still read through, so the
// connection stays in step, and dropped.

#include <QByteArray>
#include <optional>

#include "core/utils/task.h"

namespace qlm {

/// `source` is anything with `Task<QByteArray> read()` that gives an empty piece at its end (an
/// HttpRequest, a MultipartReader). None when the content is longer than `limit` bytes.
template <class Source>
Task<std::optional<QByteArray>> readAtMost(Source& source, qint64 limit) {
  QByteArray bytes;
  bool over = false;
  while (true) {
    QByteArray piece = co_await source.read();
    if (piece.isEmpty()) break;
    if (over) continue;
    if (bytes.size() + piece.size() > limit) {
      over = true;
      bytes.clear();
    } else {
      bytes += piece;
    }
  }
  co_return over ? std::nullopt : std::optional<QByteArray>(bytes);
}

}  // namespace qlm
