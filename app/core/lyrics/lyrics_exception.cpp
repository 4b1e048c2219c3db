/*
 * Maps each failure kind to two texts: a fixed name, which the constructor builds once into the
 * string behind what(), and an English sentence. message() passes that sentence through tr() on
 * each call, so the exception itself stores only the kind and its name.
 */
#include "core/lyrics/lyrics_exception.h"

#include "core/l10n/tr.h"

namespace qlm {

QString lyricsErrorName(LyricsError kind) {
  switch (kind) {
    case LyricsError::offline:
      return QStringLiteral("offline");
    case LyricsError::rateLimited:
      return QStringLiteral("rateLimited");
    case LyricsError::unreadableFile:
      return QStringLiteral("unreadableFile");
    case LyricsError::timeout:
      return QStringLiteral("timeout");
    case LyricsError::server:
      // Leaves the switch for the return below, which also serves a value outside the enumerators.
      break;
  }
  return QStringLiteral("server");
}

LyricsException::LyricsException(LyricsError kind)
    : kind_(kind), what_("LyricsException(" + lyricsErrorName(kind).toStdString() + ")") {}

QString LyricsException::englishMessage() const {
  switch (kind_) {
    case LyricsError::offline:
      return QLM_TR_NOOP("No Internet");
    case LyricsError::rateLimited:
      return QLM_TR_NOOP("Too many requests. Try again in a minute.");
    case LyricsError::unreadableFile:
      return QLM_TR_NOOP("This file could not be read.");
    // A timeout has a name of its own but shares the general sentence with server.
    case LyricsError::timeout:
    case LyricsError::server:
      break;
  }
  return QLM_TR_NOOP("Couldn't load lyrics.");
}

QString LyricsException::message() const { return tr(englishMessage()); }

}  // namespace qlm
