#pragma once
// The process-wide translation state: the current language code and its loaded table. tr reads it;
// QML reads it through the singleton `L10n` (code, isRtl, listSeparator, dateLocale) and re-evaluates
// every Qlm.tr and Qlm.percent binding when `changed` fires, so a language switch re-translates screens in
// place.
//
// Tables are the assets qrc:/Quilmera/assets/translations/<code>.json: one JSON object whose keys
// are English source texts lower-cased and whose values are the translations. English has no table.
// Parsed tables are kept, so switching back to a language does not parse it again.
//
// UI thread only. The code and the table change together, after a table was read and decoded.

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QString>
#include <stdexcept>

#include "core/l10n/locale_parts.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

/// Thrown by L10n::load when a table is missing, is no JSON, or is no JSON object.
class L10nLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class L10n : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString code READ code NOTIFY changed)
  Q_PROPERTY(bool isRtl READ isRtl NOTIFY changed)
  Q_PROPERTY(QString listSeparator READ listSeparator NOTIFY changed)
  Q_PROPERTY(QString dateLocale READ dateLocale NOTIFY changed)

 public:
  using Table = QHash<QString, QString>;

  static L10n& instance();
  /// The QML engine's instance: the process-wide one, owned by C++.
  static L10n* create(QQmlEngine*, QJSEngine*);

  QString code() const { return code_; }
  /// True for Arabic and Persian: the interface is laid out right to left.
  bool isRtl() const;
  /// The separator between items of an inline list in the current language.
  QString listSeparator() const;
  /// The locale name for date formatting in the current language ("pt_BR", "zh_CN", ...).
  QString dateLocale() const;

  /// The table entry for `source` lower-cased, or `source` itself when there is none or it is empty.
  QString lookup(const QString& source) const;

  /// Makes `code` the current language. "en" needs no table. Throws L10nLoadError and changes
  /// nothing when the table cannot be read or decoded.
  void load(const QString& code);
  /// The language for the stored choice `saved` (empty: none) and the system locale.
  static QString resolve(const QString& saved, const LocaleParts& locale);
  /// Loads the resolved language; any failure falls back to English. Never throws.
  void loadAtStartup(const QString& saved, const LocaleParts& locale);

  /// The translation in the current language, for QML (through Qlm.tr).
  Q_INVOKABLE QString translate(const QString& source, const QVariantList& args = {}) const;
  /// `fraction` (0..1) as a whole percentage in the current language, for QML (through Qlm.percent).
  Q_INVOKABLE QString percent(double fraction) const;

  /// Where the tables are read from; tests point it at a folder of their own.
  void setTableFolder(const QString& folder);

 signals:
  void changed();

 private:
  L10n() = default;
  Table readTable(const QString& code) const;

  QString code_ = QStringLiteral("en");
  Table table_;
  QHash<QString, Table> parsed_;
  QString tableFolder_ = QStringLiteral(":/Quilmera/assets/translations");
};

}  // namespace qlm
