#include <QtTest>

#include <QDirIterator>
#include <QRegularExpression>

#include "core/theme/text_styles.h"
#include "support/source_dir.h"

// An unknown style name falls back to "body" without a word, so a misspelt style in a QML file
// would quietly draw its text at the wrong size: every style a QML file of the app or the test
// pages names must be one of the kit's.
class TextStylesTest : public QObject {
  Q_OBJECT

 private slots:
  void everyStyleNamedInQmlExists() {
    const QStringList known = qlm::qlmTextStyleNames();
    static const QRegularExpression styleUse(QStringLiteral("\\bstyle:\\s*\"([^\"]*)\""));
    int uses = 0;
    for (const QString folder : {"app", "tests"}) {
      QDirIterator it(qlm::test::sourceDir() + "/" + folder, {"*.qml"}, QDir::Files,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto& match : styleUse.globalMatch(text)) {
          ++uses;
          QVERIFY2(known.contains(match.captured(1)),
                   qPrintable(file.fileName() + ": unknown text style \"" + match.captured(1) + "\""));
        }
      }
    }
    QVERIFY(uses > 100);
  }

  void unknownNameIsBody() {
    const qlm::QlmTextStyle body = qlm::qlmTextStyle("body"), unknown = qlm::qlmTextStyle("nope");
    QCOMPARE(unknown.size, body.size);
    QCOMPARE(unknown.weight, body.weight);
    QCOMPARE(unknown.colorToken, body.colorToken);
  }
};

QTEST_GUILESS_MAIN(TextStylesTest)
#include "text_styles_test.moc"
