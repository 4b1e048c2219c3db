#pragma once
// The patient client: the HTTP client that every cloud request goes through, with two time
// limits. The answer's head must come within 30 s ("no answer in 30 s"); after that, the body
// may go silent for at most 60 s at a time ("nothing received for 60 s"), so a slow but moving
// download of a large song is never cut off while a stalled one is. The head's time limit does
// not cancel the inner request; only the caller stops waiting.
// One shared instance (cloudHttpProvider); UI thread only.

#include <memory>

#include "core/utils/task.h"
#include "features/import/cloud/http_client.h"

namespace qlm {

class Clock;

class PatientClient final : public HttpClient {
 public:
  static constexpr qint64 headLimitMs = 30'000;
  static constexpr qint64 idleLimitMs = 60'000;

  /// Owns `inner`; `clock` must outlive the client.
  PatientClient(std::unique_ptr<HttpClient> inner, Clock& clock, qint64 headMs = headLimitMs,
                qint64 idleMs = idleLimitMs);

  Task<std::unique_ptr<CloudHttpResponse>> send(CloudHttpRequest request) override;

 private:
  std::shared_ptr<HttpClient> inner_;
  Clock& clock_;
  qint64 headMs_;
  qint64 idleMs_;
};

}  // namespace qlm
