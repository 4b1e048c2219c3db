/*
 * Picks the interface language, loads its table and answers text lookups from it. At start-up,
 * resolve turns the saved choice and the system locale into a code, and load fetches that code's
 * table from the parsed ones or from its file. load then replaces code_ and table_ together and
 * emits changed; the lookup, separator, direction and date locale all read that pair. English is
 * the fallback because it needs no file.
 */
#include "core/l10n/l10n.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

#include "core/l10n/app_language.h"
#include "core/l10n/percent_text.h"
#include "core/l10n/tr.h"
#include "core/utils/log_categories.h"

namespace qlm {

namespace {

// Deprecated subtags and their current forms (IANA language-subtag registry).
QString currentLanguageCode(const QString& code) {
  // A system that reports "in" gets "id" and so Indonesian; a code that is not listed passes
  // through as it is. A result without a table, such as "he", ends as English in resolve.
  static const QHash<QString, QString> replaced{{"in", "id"},  {"iw", "he"},  {"ji", "yi"},  {"jw", "jv"},
                                                {"mo", "ro"},  {"ind", "id"}, {"heb", "he"}, {"yid", "yi"},
                                                {"jav", "jv"}, {"mol", "ro"}};
  return replaced.value(code, code);
}

QString currentRegionCode(const QString& code) {
  static const QHash<QString, QString> replaced{{"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"},
                                                {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}};
  return replaced.value(code, code);
}

}  // namespace

L10n& L10n::instance() {
  static L10n* state = new L10n;  // lives as long as the process; QML only borrows it
  return *state;
}

L10n* L10n::create(QQmlEngine*, QJSEngine*) {
  // The engine would otherwise delete the object it got from this factory when it shuts down,
  // leaving instance() with a dangling pointer.
  QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
  return &instance();
}

bool L10n::isRtl() const { return code_ == u"ar" || code_ == u"fa"; }

QString L10n::listSeparator() const {
  // The Chinese and Japanese commas are full-width and bring their own spacing, so no space
  // follows them as it does the Arabic and Latin ones.
  if (code_ == u"zh-Hans" || code_ == u"zh-Hant") return QStringLiteral("\uFF0C");
  if (code_ == u"ja") return QStringLiteral("\u3001");
  if (isRtl()) return QStringLiteral("\u060C ");
  return QStringLiteral(", ");
}

QString L10n::dateLocale() const {
  // Only codes whose locale name differs are listed; "de" is returned as it is. percent formats
  // with this name too, so a change here also affects percentages.
  static const QHash<QString, QString> locales{
      {"pt-BR", "pt_BR"}, {"pt-PT", "pt_PT"}, {"zh-Hans", "zh_CN"}, {"zh-Hant", "zh_TW"}};
  return locales.value(code_, code_);
}

QString L10n::lookup(const QString& source) const {
  // Under English the table is empty, so the source returns without being lower-cased.
  if (table_.isEmpty()) return source;
  const auto found = table_.constFind(source.toLower());
  if (found == table_.constEnd() || found->isEmpty()) return source;
  return *found;
}

QString L10n::translate(const QString& source, const QVariantList& args) const {
  return qlm::tr(source, args);
}

QString L10n::percent(double fraction) const { return percentText(fraction, dateLocale()); }

L10n::Table L10n::readTable(const QString& code) const {
  QFile file(tableFolder_ + QStringLiteral("/") + code + QStringLiteral(".json"));
  if (!file.open(QIODevice::ReadOnly))
    throw L10nLoadError("translation table " + code.toStdString() + " cannot be read");
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError)
    throw L10nLoadError("translation table " + code.toStdString() +
                        " is not JSON: " + error.errorString().toStdString());
  if (!document.isObject())
    throw L10nLoadError("translation table " + code.toStdString() + " is not a JSON object");
  Table table;
  const QJsonObject object = document.object();
  table.reserve(object.size());
  // Values that are not strings are dropped, so lookup shows the English source for them. Keys are
  // kept as written and must already be lower-case, since lookup lower-cases only the source.
  for (auto it = object.begin(); it != object.end(); ++it)
    if (it.value().isString()) table.insert(it.key(), it.value().toString());
  return table;
}

void L10n::load(const QString& code) {
  // Filled locally first: if readTable throws, code_ and table_ still hold the previous language.
  Table table;
  if (code != u"en") {
    const auto cached = parsed_.constFind(code);
    table = cached != parsed_.constEnd() ? *cached : readTable(code);
    parsed_.insert(code, table);
  }
  // Compared before code_ is overwritten. The signal comes last, so bindings that read back see
  // the new code and table; loading the current language again emits nothing.
  const bool same = code == code_;
  code_ = code;
  table_ = std::move(table);
  if (!same) emit changed();
}

QString L10n::resolve(const QString& saved, const LocaleParts& locale) {
  // A saved code that is not in the language table counts as no choice, and the locale decides.
  if (!saved.isEmpty() && isAppLanguageCode(saved)) return saved;
  const QString language = currentLanguageCode(locale.language);
  const QString region = currentRegionCode(locale.region);
  // A stated script outranks the region: "zh" with Hans and HK gives zh-Hans, while "zh" with HK
  // and no script gives zh-Hant.
  if (language == u"zh") {
    if (locale.script == u"Hant") return QStringLiteral("zh-Hant");
    if (locale.script.isEmpty() && (region == u"TW" || region == u"HK" || region == u"MO"))
      return QStringLiteral("zh-Hant");
    return QStringLiteral("zh-Hans");
  }
  // Portuguese from any region but PT, or with none, becomes pt-BR.
  if (language == u"pt") return region == u"PT" ? QStringLiteral("pt-PT") : QStringLiteral("pt-BR");
  if (isAppLanguageCode(language)) return language;
  return QStringLiteral("en");
}

void L10n::loadAtStartup(const QString& saved, const LocaleParts& locale) {
  try {
    load(resolve(saved, locale));
  } catch (const std::exception& e) {
    qCWarning(lcL10n, "l10n: %s", e.what());
    load(QStringLiteral("en"));
  }
}

void L10n::setTableFolder(const QString& folder) {
  tableFolder_ = folder;
  // Tables parsed from the old folder would otherwise still be served. The table in use stays
  // until the next load.
  parsed_.clear();
}

}  // namespace qlm
