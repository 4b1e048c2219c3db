// Text sizes follow the user's text size, except below an exempting item: the one rule that
// texts and fields read as TextScale.factor.
#include <QtTest>

#include "core/theme/text_scale.h"
#include "core/theme/theme_controller.h"
#include "support/qml_harness.h"

using namespace qlm;

namespace {

// The text size setting's levels: 14 and 19 pixels where the default is 16 (of 17).
constexpr int kSmaller = 0;
constexpr int kLarger = 2;

// A plain text, a text of the kit and a field of the kit, free and below each exemption.
const QByteArray kPage = R"(
import QtQuick
import Quilmera
Item {
    width: 600; height: 500
    Column {
        id: free
        objectName: "free"
        Text { objectName: "plain"; text: "a"; font.pixelSize: 17 * TextScale.factor }
        QlmText { objectName: "kit"; text: "b"; size: 17 }
        PromptField { objectName: "field"; width: 200 }
    }
    FixedTextSize {
        id: fixed
        objectName: "fixed"
        y: 200
        Text { objectName: "fixedPlain"; text: "c"; font.pixelSize: 17 * TextScale.factor }
    }
    DefaultTextSize {
        y: 300
        PromptField { objectName: "defaultField"; width: 200 }
    }
    SearchCapsule { objectName: "capsuleField"; y: 400; width: 300 }
}
)";

int pixelSize(QQuickItem* root, const char* name) {
  QQuickItem* item = QmlHarness::find(root, QString::fromLatin1(name));
  if (!item) qFatal("no %s", name);
  if (QString::fromLatin1(name).endsWith(QLatin1String("ield"))) {  // the field's input inside
    QList<QQuickItem*> pending = item->childItems();
    while (!pending.isEmpty()) {
      QQuickItem* child = pending.takeFirst();
      if (child->inherits("QQuickTextInput")) return child->property("font").value<QFont>().pixelSize();
      pending += child->childItems();
    }
    qFatal("no input in %s", name);
  }
  return item->property("font").value<QFont>().pixelSize();
}

}  // namespace

class TextScaleTest : public QObject {
  Q_OBJECT
 private slots:
  void sizesFollowTheUsersTextSizeOutsideExemptions() {
    QmlHarness h;
    h.container().read(themeControllerProvider).setTextSize(kLarger);
    QQuickItem* root = h.load(kPage);
    QVERIFY2(root, qPrintable(h.warnings().join('\n')));
    QCOMPARE(pixelSize(root, "plain"), 19);
    QCOMPARE(pixelSize(root, "kit"), 19);
    QCOMPARE(pixelSize(root, "field"), qRound(16 * 19.0 / 17));
    QCOMPARE(pixelSize(root, "fixedPlain"), 17);
    QCOMPARE(pixelSize(root, "defaultField"), qRound(16 * 16.0 / 17));
    QCOMPARE(pixelSize(root, "capsuleField"), qRound(15 * 19.0 / 17));

    // A change of the setting reaches every scaled text at once, and no exempted one.
    h.container().read(themeControllerProvider).setTextSize(kSmaller);
    QCOMPARE(pixelSize(root, "plain"), 14);
    QCOMPARE(pixelSize(root, "kit"), 14);
    QCOMPARE(pixelSize(root, "field"), qRound(16 * 14.0 / 17));
    QCOMPARE(pixelSize(root, "fixedPlain"), 17);
    QCOMPARE(pixelSize(root, "defaultField"), qRound(16 * 16.0 / 17));
    QCOMPARE(pixelSize(root, "capsuleField"), qRound(15 * 14.0 / 17));
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join('\n')));
  }

  void anItemMovedInOrOutOfAnExemptionTakesItsNewFactor() {
    QmlHarness h;
    h.container().read(themeControllerProvider).setTextSize(kLarger);
    QQuickItem* root = h.load(kPage);
    QVERIFY(root);
    QQuickItem* plain = QmlHarness::find(root, "plain");
    plain->setParentItem(QmlHarness::find(root, "fixed"));
    QCOMPARE(pixelSize(root, "plain"), 17);
    plain->setParentItem(QmlHarness::find(root, "free"));
    QCOMPARE(pixelSize(root, "plain"), 19);
  }

  void exemptionsHaveTheirFactors() {
    QCOMPARE(TextScale::factorOf(TextScale::Fixed), 1.0);
    QCOMPARE(TextScale::factorOf(TextScale::Default), 16.0 / 17);
    QCOMPARE(TextScale::factorOf(TextScale::Inherit), 0.0);
  }
};

QTEST_MAIN(TextScaleTest)
#include "text_scale_test.moc"
