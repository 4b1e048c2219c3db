#pragma once
// The hand-over point between code that asks for something to be shown (a notice, a dialog, a
// sheet) and the element of the main window that shows it. The requests are the signals of the
// class derived from this one. The element registers itself with attachHost, because QML signal
// handlers are not seen as connections; a C++ receiver of a request signal (a test's stand-in for
// the window) counts as a host as well. With no host, nobody would answer a request: the asker
// drops it or takes it as dismissed.
//
// UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>

namespace qlm {

class HostedRequests : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  using QObject::QObject;

  /// The element that answers the requests registers itself here, for as long as it lives.
  Q_INVOKABLE void attachHost(QObject* host);
  /// True while an attached element lives or a C++ receiver listens to a request signal.
  bool hasHost() const;

 private:
  QList<QPointer<QObject>> hosts_;
};

}  // namespace qlm
