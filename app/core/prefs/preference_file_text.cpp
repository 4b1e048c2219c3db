#include "core/prefs/preference_file_text.h"

#include <QJsonDocument>

namespace qlm {

namespace {

// An indented document of one member is "{\n" + the member's text + "\n}\n"; the member's text does
// not depend on its neighbours, so the pieces join into the document of all the members.
constexpr QByteArrayView kOpen = "{\n", kClose = "}\n", kAfterMembers = "\n", kBetween = ",\n";

QByteArray memberText(const QString& key, const QJsonValue& value) {
  QByteArray text = QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Indented);
  text.chop(kAfterMembers.size() + kClose.size());
  text.remove(0, kOpen.size());
  return text;
}

}  // namespace

template <class Encode>
PreferenceFileText::Piece PreferenceFileText::pieceFor(const QString& key, quint64 revision,
                                                       Encode encode) const {
  if (auto kept = pieces_.find(key); kept != pieces_.end() && kept->second.revision == revision)
    return kept->second;
  return {revision, memberText(key, encode())};
}

QByteArray PreferenceFileText::of(const std::map<QString, StoredPref>& values,
                                  const QJsonObject& keptEntries) {
  std::map<QString, Piece> next;
  for (const auto& [key, stored] : values)
    next.emplace(key, pieceFor(key, stored.revision, [&] { return encodePrefValue(stored.value); }));
  for (auto it = keptEntries.begin(); it != keptEntries.end(); ++it)
    next.emplace(it.key(), pieceFor(it.key(), 0, [&] { return it.value(); }));
  pieces_ = std::move(next);

  qsizetype size = kOpen.size() + kAfterMembers.size() + kClose.size();
  for (const auto& [key, piece] : pieces_) size += piece.text.size() + kBetween.size();
  QByteArray text;
  text.reserve(size);
  text += kOpen;
  for (auto it = pieces_.begin(); it != pieces_.end(); ++it) {
    if (it != pieces_.begin()) text += kBetween;
    text += it->second.text;
  }
  if (!pieces_.empty()) text += kAfterMembers;
  text += kClose;
  return text;
}

}  // namespace qlm
