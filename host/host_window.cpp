#include "host/host_window.h"

#include <QQuickView>
#include <QTimer>
#include <QVariantList>

#include "engine/engine.h"
#include "host/hang_self_test.h"
#include "host/hang_watchdog.h"
#include "host/host_log.h"

namespace qlm::host {

HostWindow::HostWindow(Engine& engine)
    : engine_(engine), openFiles_(engine.messenger(), QString::fromLatin1(kOpenFilesChannel)) {
  // Files forwarded while the application is still starting wait for its handler; the
  // application asks for the same room when it listens, but a second start may come first.
  openFiles_.resizeChannelBuffer(kOpenFilesBuffer);
}

HostWindow::~HostWindow() { stopHangWatchdog(); }

void HostWindow::open() {
  QQuickView& window = engine_.window();
  window.setTitle(QString::fromLatin1(kTitle));
  window.setGeometry(10, 10, 1280, 720);
  engine_.setFirstFrameCallback([this] { reveal(); });

  const bool selfTest = qgetenv("QLM_HANG_SELFTEST") == "1";
  startHangWatchdog(selfTest);
  if (selfTest) startSelfTest();
}

void HostWindow::handleForwardedFiles(const QList<QByteArray>& paths) {
  if (!paths.isEmpty()) {
    QVariantList list;
    list.reserve(paths.size());
    for (const QByteArray& path : paths) list.append(QString::fromUtf8(path));
    qCInfo(hostLog) << "a second start forwarded" << paths.size() << "files";
    openFiles_.invokeMethod(QStringLiteral("open"), list);
  }
  bringToFront();
}

void HostWindow::reveal() {
  QQuickView& window = engine_.window();
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&window] { qCInfo(hostLog) << "first frame drawn," << window.width() << "x" << window.height(); },
      Qt::SingleShotConnection);
  revealed_ = true;
  window.show();
  window.requestActivate();
}

void HostWindow::bringToFront() {
  // Before its first frame the window is not shown yet; it comes up in front when it is.
  if (!revealed_) return;
  QQuickView& window = engine_.window();
  if (window.windowStates() & Qt::WindowMinimized) window.showNormal();
  window.show();
  window.raise();
  window.requestActivate();
}

void HostWindow::startSelfTest() {
  QTimer::singleShot(kSelfTestDelayMs, &engine_.window(), freezeForSelfTest);
}

}  // namespace qlm::host
