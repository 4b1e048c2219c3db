#pragma once
// Runs curl, the independent HTTP peer of our servers' tests, while the test's event loop keeps
// serving: the server under test runs on the same thread, so curl must never be waited for by
// blocking.

#include <QByteArray>
#include <QStringList>

namespace qlm::test {

struct CurlResult {
  int exitCode = -1;  ///< -1 when curl did not end in time
  QByteArray out;
  QByteArray err;
};

/// Runs `curl` with the arguments (add "-sS" and friends yourself) and returns what it printed.
CurlResult runCurl(const QStringList& args, int timeoutMs = 60'000);

}  // namespace qlm::test
