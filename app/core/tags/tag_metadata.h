#pragma once
// What the tag reader reports about one audio file, and how it fails.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace qlm {

/// The fields of a file's tags that the library uses. Absent values are none.
struct TagMetadata {
  std::optional<QString> title;
  std::optional<QString> artist;  // several artists as one text, joined by ", " (artist_list.h)
  std::optional<QString> album;
  QStringList genres;  // possibly empty; MP4, WAV and AIFF give at most one
  std::optional<int> trackNumber;
  std::optional<qint64> durationMs;
  QList<QByteArray> pictures;  // only when asked for; WAV and AIFF never give any
  std::optional<QString> lyrics;
};

/// A failure of `readTags`. `osError` is the errno of a file-system failure, else 0.
class TagReadError : public std::runtime_error {
 public:
  enum class Kind { Unrecognised, Parse, FileSystem };
  TagReadError(Kind kind, const QString& message, int osError = 0)
      : std::runtime_error(message.toStdString()), kind_(kind), osError_(osError) {}
  Kind kind() const { return kind_; }
  int osError() const { return osError_; }

 private:
  Kind kind_;
  int osError_;
};

}  // namespace qlm
