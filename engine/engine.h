#pragma once
// The engine: the QML engine and the window in which the application draws every screen, the
// messenger whose channels connect the host and the application, the plug-in registrars, and the
// loading of the application library.
//
// The host creates one engine, sets up the window (title, size), asks to be told of the first
// frame, and runs the application with `runApp`. The application puts its root element into the
// window with `setRoot`. Qt Quick draws a window only while it is exposed, so the window stays
// hidden until the application has a root element; the first-frame callback runs then, on the
// next turn of the event loop, and the host shows the window, whose first frame already holds the
// application's content.
//
// UI thread only; needs a QGuiApplication.

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQuickView>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"

class QLibrary;

namespace qlm {

/// Thrown when the application library cannot be loaded or a root element cannot be created.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Engine : public QObject {
  Q_OBJECT
 public:
  explicit Engine(QObject* parent = nullptr);
  ~Engine() override;

  QQmlEngine& qmlEngine() { return *qmlEngine_; }
  QQuickView& window() { return *window_; }
  BinaryMessenger& messenger() { return messenger_; }

  /// The registrar of one plug-in, made on first request.
  PluginRegistrar& registrarFor(const QString& pluginName);
  QStringList registeredPlugins() const { return pluginOrder_; }

  /// Runs `callback` once, when the application's first frame is ready (see above).
  void setFirstFrameCallback(std::function<void()> callback) { firstFrameCallback_ = std::move(callback); }

  /// Replaces the window's content with a new root element made from `source`, with the given
  /// initial properties. Throws EngineError with QML's errors when the element cannot be made.
  void setRoot(const QUrl& source, const QVariantMap& initialProperties = {});
  QQuickItem* root() const { return window_->rootObject(); }

  /// Where the application library is looked for: "libapp.so" beside the executable.
  static QString defaultAppLibraryPath();
  /// Loads the application library (kept loaded for the life of the process) and calls its entry
  /// point with the arguments. Throws EngineError when the library or its entry point is missing.
  void runApp(const QList<QByteArray>& arguments, const QString& libraryPath = defaultAppLibraryPath());

 private:
  void reportFirstFrame();

  std::unique_ptr<QQmlEngine> qmlEngine_;
  std::unique_ptr<QQuickView> window_;
  BinaryMessenger messenger_;
  std::map<QString, std::unique_ptr<PluginRegistrar>> registrars_;
  QStringList pluginOrder_;
  std::function<void()> firstFrameCallback_;
  bool firstFrameReported_ = false;
  std::unique_ptr<QLibrary> appLibrary_;
};

}  // namespace qlm
