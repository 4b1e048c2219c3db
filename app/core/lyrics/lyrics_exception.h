#pragma once
// How lyrics operations fail: the LRCLIB client throws LyricsException for network and service
// failures, the lyrics file import for a file it cannot read. Screens show `message()`.

#include <QString>
#include <exception>
#include <string>

namespace qlm {

enum class LyricsError { offline, rateLimited, unreadableFile, timeout, server };

QString lyricsErrorName(LyricsError kind);

class LyricsException : public std::exception {
 public:
  explicit LyricsException(LyricsError kind);

  LyricsError kind() const { return kind_; }
  /// The user's text for the failure in the current language ("No Internet"). UI thread.
  QString message() const;
  /// The English text of `message`, for any thread.
  QString englishMessage() const;
  /// "LyricsException(offline)".
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  LyricsError kind_;
  std::string what_;
};

}  // namespace qlm
