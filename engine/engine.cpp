/*
 * Owns the QML engine, the window and the messenger, and starts the application from a shared
 * library. runApp loads the library and calls its entry point with this engine; setRoot then fills
 * the window and, after the first success, queues the first-frame callback. Plug-in registrars are
 * made on demand and live as long as the engine.
 */
#include "engine/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QQmlError>

#include "engine/app_entry_point.h"
#include "engine/engine_log.h"

namespace qlm {

Engine::Engine(QObject* parent)
    : QObject(parent), qmlEngine_(std::make_unique<QQmlEngine>()), messenger_(this) {
  // The application's QML module is compiled in under qrc:/Quilmera/.
  qmlEngine_->addImportPath(QStringLiteral("qrc:/"));
  // Queued, so the application quits on a later turn of the event loop, not in the middle of the
  // QML call that asked for it.
  connect(qmlEngine_.get(), &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit,
          Qt::QueuedConnection);
  connect(qmlEngine_.get(), &QQmlEngine::exit, QCoreApplication::instance(), &QCoreApplication::exit,
          Qt::QueuedConnection);
  window_ = std::make_unique<QQuickView>(qmlEngine_.get(), nullptr);
  window_->setResizeMode(QQuickView::SizeRootObjectToView);
}

// The window goes before the QML engine that made its content.
Engine::~Engine() { window_.reset(); }

PluginRegistrar& Engine::registrarFor(const QString& pluginName) {
  // The lookup inserts a null pointer for a new name, which marks the registrar as still to be
  // made.
  auto& registrar = registrars_[pluginName];
  if (!registrar) {
    registrar = std::make_unique<PluginRegistrar>(pluginName, *this);
    // The map sorts by name, so the order of first requests is kept separately.
    pluginOrder_.append(pluginName);
  }
  return *registrar;
}

void Engine::setRoot(const QUrl& source, const QVariantMap& initialProperties) {
  // Must come before setSource, which creates the root element with these values.
  window_->setInitialProperties(initialProperties);
  window_->setSource(source);
  if (window_->status() != QQuickView::Ready || !window_->rootObject()) {
    QStringList messages;
    for (const QQmlError& error : window_->errors()) messages.append(error.toString());
    throw EngineError(
        QStringLiteral("cannot show %1: %2").arg(source.toString(), messages.join("; ")).toStdString());
  }
  // A failed attempt throws before this point, so the first root element that loads is the one
  // reported.
  if (!firstFrameReported_) {
    firstFrameReported_ = true;
    QMetaObject::invokeMethod(this, &Engine::reportFirstFrame, Qt::QueuedConnection);
  }
}

void Engine::reportFirstFrame() {
  if (firstFrameCallback_) firstFrameCallback_();
}

QString Engine::defaultAppLibraryPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libapp.so"));
}

void Engine::runApp(const QList<QByteArray>& arguments, const QString& libraryPath) {
  auto library = std::make_unique<QLibrary>(libraryPath);
  if (!library->load())
    throw EngineError("cannot load the application: " + library->errorString().toStdString());
  auto entry = reinterpret_cast<QlmAppEntryPoint>(library->resolve(kAppEntryPointName));
  if (!entry) {
    throw EngineError(QStringLiteral("%1 has no entry point %2")
                          .arg(libraryPath, QString::fromLatin1(kAppEntryPointName))
                          .toStdString());
  }
  // Stored before the entry point runs, so the library object is already kept if that call comes
  // back into the engine.
  appLibrary_ = std::move(library);

  // The pointers refer to the bytes inside `arguments`, so they are valid only while that list
  // lives; no null pointer follows the last one.
  std::vector<const char*> argv;
  argv.reserve(arguments.size());
  for (const QByteArray& argument : arguments) argv.push_back(argument.constData());
  qCDebug(engineLog) << "starting the application with" << arguments.size() << "arguments";
  entry(this, int(argv.size()), argv.data());
}

}  // namespace qlm
