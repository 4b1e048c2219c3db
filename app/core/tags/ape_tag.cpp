#include "core/tags/ape_tag.h"

#include <QtEndian>

namespace qlm {

namespace {

constexpr quint32 kVersion2 = 2000;
constexpr quint32 kHasHeader = 0x80000000u;
constexpr quint32 kIsHeader = 0x20000000u;
constexpr quint32 kKindMask = 0x6;  // item flags bits 1 and 2: 0 means UTF-8 text
// A bound on what is believed of a footer: covers of a few megabytes fit, a corrupt size does not.
constexpr qint64 kMaxTagLength = 64 * 1024 * 1024;

quint32 le32(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void appendLe32(QByteArray& out, quint32 value) {
  char buffer[4];
  qToLittleEndian(value, buffer);
  out.append(buffer, 4);
}

/// What a header and a footer of version 2000 say: the length of the items and the footer, the
/// number of items and the flags.
struct Frame {
  quint32 size = 0;
  quint32 count = 0;
  quint32 flags = 0;
};

std::optional<Frame> frameOf(const QByteArray& bytes, qsizetype at) {
  if (bytes.size() - at < ApeTag::kFooterLength || bytes.mid(at, 8) != "APETAGEX") return std::nullopt;
  if (le32(bytes, at + 8) != kVersion2) return std::nullopt;
  return Frame{le32(bytes, at + 12), le32(bytes, at + 16), le32(bytes, at + 20)};
}

bool sameKey(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QByteArray frameBytes(quint32 size, quint32 count, quint32 flags) {
  QByteArray out("APETAGEX");
  appendLe32(out, kVersion2);
  appendLe32(out, size);
  appendLe32(out, count);
  appendLe32(out, flags);
  out.append(8, '\0');
  return out;
}

}  // namespace

std::optional<qint64> ApeTag::lengthFromFooter(const QByteArray& footer) {
  const std::optional<Frame> frame = frameOf(footer, 0);
  if (!frame || (frame->flags & kIsHeader) || frame->size < kFooterLength) return std::nullopt;
  const qint64 length = qint64(frame->size) + ((frame->flags & kHasHeader) ? kFooterLength : 0);
  if (length > kMaxTagLength) return std::nullopt;
  return length;
}

std::optional<ApeTag> ApeTag::parse(const QByteArray& bytes) {
  if (bytes.size() < kFooterLength) return std::nullopt;
  const std::optional<Frame> footer = frameOf(bytes, bytes.size() - kFooterLength);
  const std::optional<qint64> length = lengthFromFooter(bytes.right(kFooterLength));
  if (!footer || length != bytes.size()) return std::nullopt;
  qsizetype at = 0;
  if (footer->flags & kHasHeader) {
    const std::optional<Frame> header = frameOf(bytes, 0);
    if (!header || !(header->flags & kIsHeader) || header->size != footer->size) return std::nullopt;
    at = kFooterLength;
  }
  // The items are walked by their lengths, as readers walk them, not counted: taggers have left
  // counts that disagree with the items they wrote (12 for 11). An item without a key or that runs
  // past the end ends the walk; no reader can tell what the bytes from there on hold, and they are
  // left out.
  const qsizetype itemsEnd = bytes.size() - kFooterLength;
  ApeTag tag;
  tag.flags_ = footer->flags;
  while (itemsEnd - at >= 9) {
    const quint32 valueSize = le32(bytes, at);
    const quint32 flags = le32(bytes, at + 4);
    const qsizetype keyEnd = bytes.indexOf('\0', at + 8);
    const bool hasKey = keyEnd > at + 8 && keyEnd < itemsEnd;
    if (!hasKey || valueSize > quint32(itemsEnd - keyEnd - 1)) break;
    tag.items_.append({flags, bytes.mid(at + 8, keyEnd - at - 8), bytes.mid(keyEnd + 1, valueSize)});
    at = keyEnd + 1 + valueSize;
  }
  return tag;
}

const ApeItem* ApeTag::find(const QByteArray& key) const {
  for (const ApeItem& item : items_)
    if (sameKey(item.key, key)) return &item;
  return nullptr;
}

std::optional<QString> ApeTag::text(const QByteArray& key) const {
  const ApeItem* item = find(key);
  if (!item || (item->flags & kKindMask)) return std::nullopt;
  const qsizetype nul = item->value.indexOf('\0');  // a list of texts: the first one
  return QString::fromUtf8(nul >= 0 ? item->value.left(nul) : item->value);
}

QStringList ApeTag::texts(const QByteArray& key) const {
  const ApeItem* item = find(key);
  if (!item || (item->flags & kKindMask)) return {};
  QStringList all;
  for (const QByteArray& part : item->value.split('\0')) all << QString::fromUtf8(part);
  return all;
}

std::optional<QByteArray> ApeTag::bytes(const QByteArray& key) const {
  const ApeItem* item = find(key);
  if (!item || !(item->flags & kKindMask)) return std::nullopt;
  return item->value;
}

void ApeTag::setText(const QByteArray& key, const QString& text) {
  ApeItem item{0, key, text.toUtf8()};
  qsizetype place = -1;
  for (qsizetype i = 0; i < items_.size();) {
    if (!sameKey(items_[i].key, key)) {
      ++i;
    } else if (place < 0) {
      item.key = items_[i].key;  // the key keeps the case the file gave it
      items_[i] = item;
      place = i++;
    } else {
      items_.removeAt(i);
    }
  }
  if (place < 0) items_.append(std::move(item));
}

QByteArray ApeTag::encode() const {
  QByteArray body;
  for (const ApeItem& item : items_) {
    appendLe32(body, quint32(item.value.size()));
    appendLe32(body, item.flags);
    body.append(item.key).append('\0').append(item.value);
  }
  const quint32 size = quint32(body.size() + kFooterLength);
  const quint32 count = quint32(items_.size());
  QByteArray out;
  if (flags_ & kHasHeader) out = frameBytes(size, count, flags_ | kIsHeader);
  return out + body + frameBytes(size, count, flags_ & ~kIsHeader);
}

}  // namespace qlm
