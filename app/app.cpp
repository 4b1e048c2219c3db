#include "app.h"

#include <QUrl>

#include "engine/engine.h"

namespace qlm {

App::App(Engine& engine, QStringList arguments, QObject* parent)
    : QObject(parent), engine_(engine), arguments_(std::move(arguments)) {}

void App::start() {
  engine_.setRoot(QUrl(QStringLiteral("qrc:/Quilmera/QuilmeraApp.qml")), {{"themeMode", "dark"}});
}

}  // namespace qlm
