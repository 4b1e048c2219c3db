#pragma once
// What a drive needs for the OAuth 2.0 authorization-code sign-in: its endpoints, the client
// identity, the scopes, extra parameters of the authorization page and whether PKCE is used.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "features/import/cloud/cloud_keys.h"

namespace qlm {

struct OAuthSettings {
  QUrl authorizeUrl;  ///< may carry query parameters of its own; they stay in the final URL
  QUrl tokenUrl;
  CloudClient client;
  QStringList scopes;
  QList<QPair<QString, QString>> extraParams;  ///< added last to the authorization query
  bool pkce = false;
};

}  // namespace qlm
