#pragma once
// Which body the Import section shows (QML `ImportBody`): the phone-share screen when its flag
// is set, else the phone-link screen, else the cloud browser, else the list of sources; and a
// key that changes with every new request to open the shown screen, so that each request gives
// a fresh screen (and a new link or run) even when the screen is already shown. The phone tiles
// of the sources open phone link through it.

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/di/provider.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

enum class ImportBodyKind { sources, phoneShare, phoneLink, cloudBrowser };

/// The body for the three flags, in their order of precedence.
ImportBodyKind importBodyFor(bool phoneShareOpen, bool phoneLinkOpen, bool cloudBrowserOpen);

class ImportBody : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  /// "sources", "phoneShare", "phoneLink" or "cloudBrowser".
  Q_PROPERTY(QString shown READ shown NOTIFY changed)
  Q_PROPERTY(QString key READ key NOTIFY changed)

 public:
  explicit ImportBody(ProviderContainer& c);
  static ImportBody* create(QQmlEngine*, QJSEngine* js);

  ImportBodyKind kind() const;
  QString shown() const;
  QString key() const;

  /// The iPhone and Android tiles: phone link for that phone ("iphone" or "android"), no tracks.
  Q_INVOKABLE void openPhone(const QString& peer);

 signals:
  void changed();

 private:
  ProviderContainer& c_;
};

inline const Provider<ImportBody> importBodyProvider{
    "importBodyProvider", [](ProviderContainer& c) { return std::make_shared<ImportBody>(c); }};

}  // namespace qlm
