#pragma once
// "delete-later.json": the stored paths whose files could not be deleted yet, as a JSON array of
// texts, retried at the next start. Paths are kept exactly as given (Linux names are
// case-sensitive). The file is replaced atomically; a failed write is logged and reported.

#include <QString>
#include <QStringList>

namespace qlm {

class DeleteLaterList {
 public:
  static constexpr const char* kFileName = "delete-later.json";

  explicit DeleteLaterList(QString filePath) : filePath_(std::move(filePath)) {}

  const QString& filePath() const { return filePath_; }

  /// The listed paths in file order without repeats; an element that is not a text is taken in
  /// its text form (the number 5 as "5"). No file, or one that cannot be read or parsed (logged),
  /// gives an empty list.
  QStringList read() const;

  /// Replaces the list; an empty list removes the file. False (logged) when that failed.
  bool write(const QStringList& paths) const;

 private:
  QString filePath_;
};

}  // namespace qlm
