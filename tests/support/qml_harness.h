#pragma once
// Loads QML of the Quilmera module into a window for tests: a QQmlEngine that finds the module,
// a provider container attached to it (override providers before loading) with a preference
// store in a temporary folder, the kit's image providers, and a shown QQuickWindow (offscreen in
// ctest). Every QML warning is collected, so
// a test can require a clean load.
//
//   qlm::QmlHarness h;
//   QQuickItem* root = h.load("import Quilmera\nQlmSwitch { checked: true }");
//   QTest::mouseClick(h.window(), Qt::LeftButton, {}, h.centerOf(root));

#include <QPoint>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/di/provider.h"
#include "core/prefs/preference_store.h"
#include "shared/widgets/kit_image_providers.h"

namespace qlm {

class QmlHarness {
 public:
  /// `artworkFiles` answers the artwork provider (covers by id); none by default.
  explicit QmlHarness(QSize windowSize = {600, 500}, ArtworkFileLookup artworkFiles = {});
  ~QmlHarness();

  ProviderContainer& container() { return container_; }
  PreferenceStore& preferences() { return *preferences_; }
  QQmlEngine& engine() { return *engine_; }
  QQuickWindow* window() { return window_.get(); }

  /// Creates the QML `source` inside the window and returns its root item (null on error, with
  /// the errors in warnings()). The harness owns it.
  QQuickItem* load(const QByteArray& source);
  /// The first object below `root` (or root itself) whose objectName is `name`.
  static QQuickItem* find(QQuickItem* root, const QString& name);
  /// The centre of `item` in window coordinates.
  static QPoint centerOf(const QQuickItem* item);
  /// QML source of an item `page` that fills the window and holds `body`, laid out right to left
  /// for `rtl` (mirroring inherited by every child).
  static QByteArray mirroredPage(const QByteArray& body, bool rtl = false);
  /// The warnings and errors QML reported so far.
  const QStringList& warnings() const { return warnings_; }

 private:
  QTemporaryDir folder_;
  std::shared_ptr<PreferenceStore> preferences_;
  ProviderContainer container_;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQuickWindow> window_;
  QStringList warnings_;
};

}  // namespace qlm
