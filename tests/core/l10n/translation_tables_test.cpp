#include <QtTest>

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "core/l10n/app_language.h"
#include "support/source_dir.h"

// Lists every text that the sources pass through the translation function, in the forms that
// core/l10n/tr.h documents (qlm::tr("..."), QLM_TR_NOOP("...") and QML's Qlm.tr("...")), and
// checks that the table of each of the 18 languages besides English translates it, keeping its
// placeholders. Lines that are comments (starting with //) are skipped.
// Calls `visit` with every line of app/'s C++ and QML sources that is not a comment line, and
// where it stands ("app/x.cpp:12"). Fails the test when a file cannot be read.
template <class Visit>
void forEachCodeLine(const QString& root, Visit visit) {
  QDirIterator it(root + "/app", {"*.cpp", "*.h", "*.qml"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) QFAIL(qPrintable("cannot read " + path));
    int lineNumber = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
      ++lineNumber;
      if (line.trimmed().startsWith(u"//")) continue;
      visit(line, QDir(root).relativeFilePath(path) + ":" + QString::number(lineNumber));
    }
  }
}

class TranslationTablesTest : public QObject {
  Q_OBJECT

  struct Use {
    QString text;
    QString where;
  };
  QList<Use> uses;
  QMap<QString, QJsonObject> tables;

  static QString unescape(const QString& literal) {
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
      if (literal[i] != u'\\' || i + 1 == literal.size()) {
        out += literal[i];
        continue;
      }
      const QChar next = literal[++i];
      out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
    }
    return out;
  }

  // "%@" counted, numbered placeholders as a sorted list: a translation must keep both.
  static QString placeholders(const QString& text) {
    static const QRegularExpression any(QStringLiteral("%(?:(\\d+)\\$)?@"));
    int plain = 0;
    QStringList numbered;
    for (const auto& m : any.globalMatch(text)) {
      if (m.captured(1).isEmpty())
        ++plain;
      else
        numbered << m.captured(1);
    }
    numbered.sort();
    return QString::number(plain) + "|" + numbered.join(',');
  }

  // A translation may reorder "%@ ... %@" as "%2$@ ... %1$@": compare the arguments used.
  static QSet<int> argumentsUsed(const QString& text) {
    static const QRegularExpression any(QStringLiteral("%(?:(\\d+)\\$)?@"));
    QSet<int> used;
    int next = 0;
    for (const auto& m : any.globalMatch(text))
      used << (m.captured(1).isEmpty() ? next++ : m.captured(1).toInt() - 1);
    return used;
  }

 private slots:
  void initTestCase() {
    const QString root = qlm::test::sourceDir();
    static const QRegularExpression call(
        QStringLiteral("(?:\\bqlm::tr|\\bQlm\\.tr|\\bQLM_TR_NOOP)\\(\\s*(?:\"((?:[^\"\\\\]|\\\\.)*)\"|'((?:[^"
                       "'\\\\]|\\\\.)*)')"));
    forEachCodeLine(root, [&](const QString& line, const QString& where) {
      for (const auto& m : call.globalMatch(line)) {
        const QString literal = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
        uses.append({unescape(literal), where});
      }
    });
    QVERIFY2(uses.size() > 20, "the scan found too few texts: is the source tree there?");
    for (const auto& language : qlm::appLanguages()) {
      if (language.code == u"en") continue;
      QFile file(root + "/app/assets/translations/" + language.code + ".json");
      QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable("no table for " + language.code));
      QJsonParseError error;
      const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
      QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(),
               qPrintable(language.code + ": " + error.errorString()));
      tables.insert(language.code, document.object());
    }
    QCOMPARE(tables.size(), 18);
  }

  void everyTextIsTranslatedInEveryTable() {
    QStringList missing;
    for (const auto& [code, table] : tables.asKeyValueRange())
      for (const Use& use : uses) {
        const QString value = table.value(use.text.toLower()).toString();
        if (value.isEmpty()) missing << code + ": \"" + use.text + "\" (" + use.where + ")";
      }
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable("untranslated:\n" + missing.join('\n')));
  }

  void translationsKeepTheirPlaceholders() {
    QStringList wrong;
    for (const auto& [code, table] : tables.asKeyValueRange())
      for (const Use& use : uses) {
        const QString value = table.value(use.text.toLower()).toString();
        if (value.isEmpty()) continue;
        const bool same =
            placeholders(value) == placeholders(use.text) || argumentsUsed(value) == argumentsUsed(use.text);
        if (!same) wrong << code + ": \"" + value + "\" for \"" + use.text + "\"";
      }
    wrong.removeDuplicates();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
  }

  void tablesHoldOnlyLowerCasedKeysAndTexts() {
    QStringList wrong;
    for (const auto& [code, table] : tables.asKeyValueRange())
      for (auto it = table.begin(); it != table.end(); ++it)
        if (it.key() != it.key().toLower() || !it.value().isString()) wrong << code + ": " + it.key();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
  }

  // Qt's own tr and qsTr bypass the tables: inside a QObject a bare tr(...) is QObject::tr.
  void noTextBypassesTheTables() {
    const QString root = qlm::test::sourceDir();
    static const QRegularExpression bypass(
        QStringLiteral("(\\bqsTr\\(|QObject::tr\\(|(?<![\\w:.])tr\\(\\s*\")"));
    QStringList found;
    forEachCodeLine(root, [&](const QString& line, const QString& where) {
      if (bypass.match(line).hasMatch()) found << where;
    });
    QVERIFY2(found.isEmpty(), qPrintable("write qlm::tr / Qlm.tr instead:\n" + found.join('\n')));
  }
};

QTEST_GUILESS_MAIN(TranslationTablesTest)
#include "translation_tables_test.moc"
