#pragma once
// The MPRIS 2 root interface (org.mpris.MediaPlayer2) of the media controls: who we are, and
// "Raise" (bring the window to the front) and "Quit" (the exit sequence).

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace qlm {

class SmtcService;

class MprisRootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ canQuit)
  Q_PROPERTY(bool CanRaise READ canRaise)
  Q_PROPERTY(bool HasTrackList READ hasTrackList)
  Q_PROPERTY(QString Identity READ identity)
  Q_PROPERTY(QString DesktopEntry READ desktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

 public:
  MprisRootAdaptor(QObject* exported, SmtcService& service);

  bool canQuit() const { return true; }
  bool canRaise() const { return true; }
  bool hasTrackList() const { return false; }
  QString identity() const { return QStringLiteral("Quilmera"); }
  /// The name of the installed desktop entry, "quilmera.desktop".
  QString desktopEntry() const { return QStringLiteral("quilmera"); }
  QStringList supportedUriSchemes() const { return {}; }
  QStringList supportedMimeTypes() const { return {}; }

 public slots:
  void Raise();
  void Quit();

 private:
  SmtcService& service_;
};

}  // namespace qlm
