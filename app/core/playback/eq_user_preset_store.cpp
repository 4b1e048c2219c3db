/*
 * Keeps the user's equalizer presets as one JSON text in the preference store. Loading compares
 * the stored text with the last one read and answers from memory when they match; otherwise the
 * text goes through word clean-up, JSON parsing and a conversion per entry. Saving writes the text
 * only and leaves the remembered list alone, so the next load sees a different text and parses it.
 */
#include "core/playback/eq_user_preset_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <algorithm>

#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {
namespace {

// Some JSON writers put NaN and Infinity in as bare words, which makes the whole text invalid JSON.
// As null they cost only the preset that holds them.
QString nonFiniteWordsAsNull(const QString& text) {
  // The signed word is needed as well: replacing just Infinity in -Infinity would leave -null,
  // which is not JSON.
  static const QStringList words{"-Infinity", "Infinity", "NaN"};
  QString out;
  out.reserve(text.size());
  bool inString = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (inString) {
      out += c;
      // A backslash takes the next character with it, so an escaped quote does not end the string
      // and a NaN inside a preset's name stays as it is.
      if (c == '\\' && i + 1 < text.size())
        out += text[++i];
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') inString = true;
    const auto word = std::find_if(words.begin(), words.end(),
                                   [&](const QString& w) { return QStringView(text).mid(i).startsWith(w); });
    if (word != words.end()) {
      out += QLatin1String("null");
      // The loop's own ++i covers the last character: for NaN this adds 2 and the loop 1.
      i += word->size() - 1;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

EqUserPresetStore::Parsed EqUserPresetStore::parse(const QString& text) {
  Parsed out;
  const QJsonDocument doc = QJsonDocument::fromJson(nonFiniteWordsAsNull(text).toUtf8());
  if (!doc.isArray()) {
    out.readable = false;
    return out;
  }
  const QJsonArray array = doc.array();
  for (const QJsonValue& entry : array) {
    std::optional<EqPreset> preset = EqPreset::fromJson(entry);
    // Readable entries over the limit count as dropped too: 1002 good ones give 1000 presets and
    // dropped = 2.
    if (preset && out.presets.size() < kMaxPresets)
      out.presets << *preset;
    else
      ++out.dropped;
  }
  return out;
}

QList<EqPreset> EqUserPresetStore::load() const {
  const QString text = store_.getString(kKey).value_or(QString());
  if (text == parsedText_) return parsed_;
  parsedText_ = text;
  // An absent preference arrives here as an empty text; parse would call it unreadable and log a
  // warning.
  if (text.isEmpty()) {
    parsed_.clear();
    return parsed_;
  }
  const Parsed result = parse(text);
  parsed_ = result.presets;
  if (!result.readable)
    qCWarning(lcAudio).noquote() << "equalizer: the stored user presets are not a list and are ignored";
  else if (result.dropped > 0)
    qCWarning(lcAudio).noquote() << QStringLiteral(
                                        "equalizer: dropped %1 unreadable stored user preset(s), kept %2")
                                        .arg(QString::number(result.dropped),
                                             QString::number(result.presets.size()));
  return parsed_;
}

Task<> EqUserPresetStore::save(QList<EqPreset> presets) {
  QStringList entries;
  for (const EqPreset& p : presets) entries << p.toJsonText();
  co_await store_.setString(kKey, '[' + entries.join(',') + ']');
}

}  // namespace qlm
