#pragma once
// The values of one track edit as the edit dialog hands them to the track editor, what the save
// did, and how it refuses an edit.

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace qlm {

/// A newly chosen cover: the image file's bytes and its MIME type.
struct ArtworkEdit {
  QByteArray bytes;
  QString mimeType;
};

/// The dialog's fields exactly as typed.
struct TrackEdit {
  QString title = {};
  QString artist = {};
  QString album = {};
  QString genre = {};
  QString trackNumber = {};
  std::optional<ArtworkEdit> artwork = std::nullopt;
};

enum class TrackEditOutcome {
  unchanged,           ///< nothing differed; nothing was written
  savedToFile,         ///< the record was updated and the file's tag rewritten
  savedToLibraryOnly,  ///< the record was updated; the file was left as it was
};

/// A refused edit; `message` is translated and ready to show. Nothing was changed.
class TrackEditException : public std::runtime_error {
 public:
  explicit TrackEditException(const QString& message)
      : std::runtime_error(("TrackEditException(" + message + ")").toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace qlm
