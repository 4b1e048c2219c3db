/*
 * Sets up an engine, a provider container and a shown window, then creates QML items inside that
 * window on request. Engine warnings, component errors and a root that is no Item all end up in
 * one list, which grows over the harness's whole life. Items found with find() can be turned into
 * click positions with centerOf().
 */
#include "support/qml_harness.h"

#include <QQmlComponent>
#include <QQmlError>
#include <QtTest>

#include "shared/widgets/artwork_files.h"
#include "shared/widgets/kit_installation.h"

namespace qlm {

QmlHarness::QmlHarness(QSize windowSize, ArtworkFileLookup artworkFiles)
    : preferences_(PreferenceStore::open(PreferenceStore::filePathIn(folder_.path()))),
      engine_(std::make_unique<QQmlEngine>()),
      window_(std::make_unique<QQuickWindow>()) {
  container_.override(sharedPreferencesProvider, preferences_);
  engine_->addImportPath(QStringLiteral("qrc:/"));
  engine_->setOutputWarningsToStandardError(true);
  QObject::connect(engine_.get(), &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
    for (const auto& e : errors) warnings_ << e.toString();
  });
  container_.override(artworkFilesProvider, std::make_shared<ArtworkFiles>(std::move(artworkFiles)));
  connectKitServices(container_);
  installKit(*engine_, container_);
  window_->resize(windowSize);
  window_->show();
  if (!QTest::qWaitForWindowExposed(window_.get())) qWarning("harness: window not exposed");
}

QmlHarness::~QmlHarness() {
  // Items go before the window and the engine that made them.
  const auto children = window_->contentItem()->childItems();
  // setParentItem() in load() made the window's content item only the visual parent, which does
  // not delete its children, so they are deleted here.
  for (QQuickItem* item : children) delete item;
  window_.reset();
  // Reset by hand because warnings_ is declared later and would be destroyed first, while the
  // engine's warning handler still writes to it.
  engine_.reset();
}

QQuickItem* QmlHarness::load(const QByteArray& source) {
  QQmlComponent component(engine_.get());
  component.setData(source, QUrl(QStringLiteral("qrc:/harness/Test.qml")));
  if (component.isError()) {
    for (const auto& e : component.errors()) warnings_ << e.toString();
    return nullptr;
  }
  // Creation is split in two so that the item already has its parent when completeCreate() runs:
  // bindings such as anchors.fill: parent and Component.onCompleted then see the window's content
  // item.
  QObject* object = component.beginCreate(engine_->rootContext());
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    delete object;
    warnings_ << QStringLiteral("harness: the root is no Item");
    return nullptr;
  }
  item->setParentItem(window_->contentItem());
  component.completeCreate();
  for (const auto& e : component.errors()) warnings_ << e.toString();
  QCoreApplication::processEvents();
  return item;
}

// Searches depth first along visual children, a parent before its children, and hidden items count
// too. A null root gives null, so the result of a failed load() can be passed straight in.
QQuickItem* QmlHarness::find(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = find(child, name)) return found;
  return nullptr;
}

QPoint QmlHarness::centerOf(const QQuickItem* item) {
  // An unscaled item of 100 by 40 whose top left corner is at (20, 10) in the scene gives (70,
  // 30).
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QByteArray QmlHarness::mirroredPage(const QByteArray& body, bool rtl) {
  return "import QtQuick\nimport Quilmera\nItem { id: page; anchors.fill: parent\n"
         "LayoutMirroring.childrenInherit: true; LayoutMirroring.enabled: " +
         QByteArray(rtl ? "true" : "false") + "\n" + body + "\n}";
}

}  // namespace qlm
