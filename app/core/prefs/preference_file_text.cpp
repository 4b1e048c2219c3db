/*
 * Builds the preference document by joining one prepared piece of text per key. Three sets of
 * pieces keep the states apart: the newest text of the keys, the document made last, and the
 * document on disk. A write first calls of; if side files fail, withoutSideFiles puts earlier
 * pieces in the made document; once the main file is written, committed records that document as
 * the one on disk. The fallback relies on this order.
 */
#include "core/prefs/preference_file_text.h"

#include <QJsonDocument>

namespace qlm {

namespace {

// An indented document of one member is "{\n" + the member's text + "\n}\n"; the member's text does
// not depend on its neighbours, so the pieces join into the document of all the members.
constexpr QByteArrayView kOpen = "{\n", kClose = "}\n", kAfterMembers = "\n", kBetween = ",\n";

// For key a and the integer 3, the one-member document loses its first 2 bytes and its last 3,
// which leaves the indented member without a line break at its end.
QByteArray memberText(const QString& key, const QJsonValue& value) {
  QByteArray text = QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Indented);
  text.chop(kAfterMembers.size() + kClose.size());
  text.remove(0, kOpen.size());
  return text;
}

}  // namespace

PreferenceFileText::PreferenceFileText(QString mainFileName) : mainFileName_(std::move(mainFileName)) {}

template <class Make>
PreferenceFileText::Piece PreferenceFileText::pieceFor(const QString& key, quint64 revision,
                                                       Make make) const {
  // Values count their revisions from 1 and entries kept as read have 0, so a key that passes from
  // one group to the other does not match its old piece.
  if (auto kept = pieces_.find(key); kept != pieces_.end() && kept->second.revision == revision)
    return kept->second;
  return make();
}

PreferenceFileText::Piece PreferenceFileText::valuePiece(const QString& key, const StoredPref& stored) const {
  const QJsonValue entry = encodePrefValue(stored.value);
  QByteArray text = memberText(key, entry);
  // Measures the indented member, key included: 65536 bytes or more go to a side file.
  if (text.size() < PreferenceSideFiles::kMinBytes) return {stored.revision, std::move(text), std::nullopt};
  PreferenceSideFile side = PreferenceSideFiles::fileFor(
      mainFileName_, key, QJsonDocument(entry.toObject()).toJson(QJsonDocument::Compact));
  // The braces evaluate from left to right, so the name is read before the side file is moved
  // away.
  return {stored.revision, memberText(key, PreferenceSideFiles::referenceTo(side.name)), std::move(side)};
}

PreferenceFiles PreferenceFileText::of(const std::map<QString, StoredPref>& values,
                                       const QJsonObject& keptEntries) {
  std::map<QString, Piece> next;
  for (const auto& [key, stored] : values)
    next.emplace(key, pieceFor(key, stored.revision, [&] { return valuePiece(key, stored); }));
  for (auto it = keptEntries.begin(); it != keptEntries.end(); ++it)
    next.emplace(it.key(), pieceFor(it.key(), 0, [&] {
                   return Piece{0, memberText(it.key(), it.value()), {}};
                 }));
  // Replaced only now, because the loops above still look up the old pieces; keys in neither input
  // drop out here.
  pieces_ = std::move(next);
  // A copy, so that withoutSideFiles can put back earlier pieces here while pieces_ keeps the
  // newest ones. The next write then offers the failed side file again, even if its value did not
  // change.
  made_ = pieces_;
  return documentOf(made_);
}

PreferenceFiles PreferenceFileText::withoutSideFiles(const std::set<QString>& unwritten,
                                                     std::set<QString>& withheld) {
  for (auto it = made_.begin(); it != made_.end();) {
    if (!it->second.side || !unwritten.count(it->second.side->name)) {
      ++it;
      continue;
    }
    withheld.insert(it->first);
    if (std::optional<Piece> before = pieceOnDisk(it->first)) {
      it->second = std::move(*before);
      ++it;
    } else {
      it = made_.erase(it);
    }
  }
  return documentOf(made_);
}

// After a commit the committed pieces alone decide, so a key missing there counts as absent even
// if the file held it at the start.
std::optional<PreferenceFileText::Piece> PreferenceFileText::pieceOnDisk(const QString& key) const {
  if (committed_) {
    const auto it = committed_->find(key);
    return it != committed_->end() ? std::optional<Piece>(it->second) : std::nullopt;
  }
  if (!entriesOnDisk_.contains(key)) return std::nullopt;
  const QJsonValue entry = entriesOnDisk_.value(key);
  Piece piece{0, memberText(key, entry), std::nullopt};
  // The side file is on disk already; only its name is needed.
  if (const std::optional<QString> name = PreferenceSideFiles::referencedBy(mainFileName_, entry))
    piece.side = PreferenceSideFile{*name, {}};
  return piece;
}

PreferenceFiles PreferenceFileText::documentOf(const std::map<QString, Piece>& pieces) {
  PreferenceFiles files;
  // Counts a separator for each piece, one more than is used, so the reservation covers the whole
  // text.
  qsizetype size = kOpen.size() + kAfterMembers.size() + kClose.size();
  for (const auto& [key, piece] : pieces) {
    size += piece.text.size() + kBetween.size();
    if (piece.side) files.sides.push_back(*piece.side);
  }
  QByteArray& text = files.main;
  text.reserve(size);
  text += kOpen;
  for (auto it = pieces.begin(); it != pieces.end(); ++it) {
    if (it != pieces.begin()) text += kBetween;
    text += it->second.text;
  }
  // With no members the text is just the opening and closing lines, without an empty line between
  // them.
  if (!pieces.empty()) text += kAfterMembers;
  text += kClose;
  return files;
}

}  // namespace qlm
