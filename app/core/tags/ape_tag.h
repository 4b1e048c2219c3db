#pragma once
// The APEv2 tag that some taggers put at the end of an audio file (before an ID3v1 tag). The tag
// reader takes the fields of a file known only by such a tag from it; the tag editor keeps it in
// step with an MP3's ID3v2 tag, since our own import and other players read its title before, or
// instead of, the ID3v2 one. Its items are read as readers walk them, by their lengths, whatever
// count the footer gives; the editor replaces the text items it sets and encodes the tag again
// with the other items unchanged, in their order, with a header when the old tag had one and with
// the count of the items it holds.
//
// A plain value for the tag reader's and the tag editor's worker threads; pure.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qlm {

/// One item: its flags, its key (ASCII, compared without regard to case) and its value.
struct ApeItem {
  quint32 flags = 0;
  QByteArray key;
  QByteArray value;
};

class ApeTag {
 public:
  static constexpr qint64 kFooterLength = 32;

  /// The whole length (header included) of the tag whose 32-byte footer is `footer`, or none when
  /// it is not the footer of an APEv2 tag.
  static std::optional<qint64> lengthFromFooter(const QByteArray& footer);
  /// The tag made of `bytes` (its header, when it has one, its items and its footer, as
  /// lengthFromFooter measured them), or none when the header and footer disagree on its length.
  /// An item that runs past the end of the items ends them: it and what follows it are left out.
  static std::optional<ApeTag> parse(const QByteArray& bytes);

  /// The text of the first item with `key`, or none.
  std::optional<QString> text(const QByteArray& key) const;
  /// Every text of the first item with `key` (its value is a list of texts separated by NULs);
  /// empty when there is no such item or it holds no text.
  QStringList texts(const QByteArray& key) const;
  /// The value of the first item with `key` when it holds bytes (binary or a locator), or none.
  std::optional<QByteArray> bytes(const QByteArray& key) const;
  /// Puts a UTF-8 text item at the place of the first item with `key` (removing the others), or
  /// at the end.
  void setText(const QByteArray& key, const QString& text);

  /// The bytes of the whole tag.
  QByteArray encode() const;

 private:
  ApeTag() = default;
  const ApeItem* find(const QByteArray& key) const;

  QList<ApeItem> items_;
  quint32 flags_ = 0;  ///< the footer's flags
};

}  // namespace qlm
