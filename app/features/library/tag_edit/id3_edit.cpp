#include "features/library/tag_edit/id3_edit.h"

#include "core/tags/artist_list.h"
#include "features/library/tag_edit/id3_tag.h"
#include "features/library/tag_edit/tag_write.h"

namespace qlm {

namespace {

bool isArtistFrame(const char* id) { return qstrcmp(id, "TPE1") == 0 || qstrcmp(id, "TPE2") == 0; }

/// What readers show of a frame: its text, or for an artist frame every artist it lists, joined
/// (artist_list.h). None for a missing frame and for a blank one, which is as good as empty.
std::optional<QString> shownText(const Id3Tag& tag, const char* id) {
  const std::optional<QStringList> texts = tag.texts(id);
  if (!texts) return std::nullopt;
  const QString shown = isArtistFrame(id) ? joinedArtists(*texts) : texts->value(0);
  if (shown.trimmed().isEmpty()) return std::nullopt;
  return shown;
}

/// Sets a text frame, unless it shows the text already (so a list of artists stays a list) or the
/// text is the placeholder, which stands for a missing value and never goes into a file.
void putText(Id3Tag& tag, const char* id, const QString& text, WrittenTexts& written) {
  if (text == kMissingTagValue || shownText(tag, id) == text) return;
  tag.setText(id, text);
  written.append({id, text});
}

void putArtist(Id3Tag& tag, const QString& artist, WrittenTexts& written) {
  const std::optional<QString> band = shownText(tag, "TPE2");
  if (!band) {
    putText(tag, "TPE1", artist, written);
    return;
  }
  // Readers show the band frame as the artist: it must say what the user typed.
  if (*band == artist || artist == kMissingTagValue) return;
  tag.setText("TPE1", artist);
  tag.setText("TPE2", artist);
  written.append({"TPE1", artist});
  written.append({"TPE2", artist});
}

}  // namespace

WrittenTexts applyTextEdit(Id3Tag& tag, const TagWrite& order) {
  WrittenTexts written;
  putText(tag, "TIT2", order.title, written);
  putArtist(tag, order.artist, written);
  putText(tag, "TALB", order.album, written);
  putText(tag, "TCON", order.genre, written);
  if (order.trackNumber > 0) tag.setTrackNumber(order.trackNumber);
  return written;
}

}  // namespace qlm
