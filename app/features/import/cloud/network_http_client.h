#pragma once
// The platform HTTP client under the cloud code: QNetworkAccessManager with TLS, streamed bodies,
// aborts and redirects that are either followed here (each hop checked against the URL policy)
// or handed to the caller. Every URL it fetches, redirects included, must pass the policy.
// One per process (the patient client of cloudHttpProvider owns it); UI thread only.

#include <QNetworkAccessManager>

#include "core/utils/task.h"
#include "features/import/cloud/http_client.h"
#include "features/import/cloud/url_policy.h"

namespace qlm {

class NetworkHttpClient final : public HttpClient {
 public:
  explicit NetworkHttpClient(UrlPolicy policy = {});

  /// Throws CloudUrlRefused for a URL the policy refuses, HttpFailure when no answer comes.
  Task<std::unique_ptr<CloudHttpResponse>> send(CloudHttpRequest request) override;

  static constexpr int maxRedirects = 5;

 private:
  UrlPolicy policy_;
  QNetworkAccessManager network_;
};

}  // namespace qlm
