#include "host/host_window.h"

#include <QQuickView>

#include "engine/engine.h"
#include "host/host_log.h"

namespace qlm::host {

HostWindow::HostWindow(Engine& engine) : engine_(engine) {}

void HostWindow::open() {
  QQuickView& window = engine_.window();
  window.setTitle(QString::fromLatin1(kTitle));
  window.setGeometry(10, 10, 1280, 720);
  engine_.setFirstFrameCallback([this] { reveal(); });
}

void HostWindow::reveal() {
  QQuickView& window = engine_.window();
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&window] { qCInfo(hostLog) << "first frame drawn," << window.width() << "x" << window.height(); },
      Qt::SingleShotConnection);
  window.show();
  window.requestActivate();
}

}  // namespace qlm::host
