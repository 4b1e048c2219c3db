#include "features/library/id3_edit.h"

#include "features/library/id3_tag.h"
#include "features/library/tag_write.h"

namespace qlm {

namespace {

bool hasText(const Id3Tag& tag, const char* id) {
  const std::optional<QString> text = tag.text(id);
  return text && !text->isEmpty();
}

/// Sets a text frame, except a placeholder where the file has no value.
void putText(Id3Tag& tag, const char* id, const QString& text, WrittenTexts& written) {
  if (text == kMissingTagValue && !hasText(tag, id)) return;
  tag.setText(id, text);
  written.append({id, text});
}

void putArtist(Id3Tag& tag, const QString& artist, WrittenTexts& written) {
  const std::optional<QString> band = tag.text("TPE2");
  if (!band) {
    putText(tag, "TPE1", artist, written);
    return;
  }
  // Readers show the band frame as the artist: it must say what the user typed.
  if (*band == artist) return;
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
