#pragma once
// The texts of a tag edit as they go into an ID3v2 tag, wherever the file has one: at its start,
// or at its end behind the audio (tag_write.h says what is written). Pure; the tag editor's worker.

#include <QList>
#include <QPair>
#include <QString>

namespace qlm {

class Id3Tag;
struct TagWrite;

/// The frames an edit put into a tag, with their texts, for the checks.
using WrittenTexts = QList<QPair<const char*, QString>>;

/// Puts the edit's title, artist, album, genre and track number into `tag`; returns the frames
/// it set with their texts (the track number is not among them).
WrittenTexts applyTextEdit(Id3Tag& tag, const TagWrite& order);

}  // namespace qlm
