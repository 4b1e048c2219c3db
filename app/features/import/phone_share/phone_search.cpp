/*
 * Decides where to look for a phone and how long to keep trying. findPhone asks one candidate
 * after another and tests for staleness after each unanswered ping and before each pass;
 * uploadWithRetry repeats a failed attempt only for a run's first upload. Both pause on the clock
 * they are given.
 */
#include "features/import/phone_share/phone_search.h"

#include "core/net/clock_wait.h"
#include "core/utils/task.h"
#include "features/import/phone_share/phone_share_client.h"

namespace qlm {

namespace {

// Retries after the first try, so ten attempts at most.
constexpr int kMaxRetries = 9;

// Whether a failed first upload is worth another try.
bool retryable(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ShareTransportError& e) {
    if (e.kind() == ShareTransportError::Kind::connection) return true;
    if (e.kind() != ShareTransportError::Kind::other) return false;
    // An unclassified failure counts as a connection failure only when its text says so; the match
    // is case-sensitive.
    return QString::fromUtf8(e.what()).contains(QLatin1String("Connection"));
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what()).contains(QLatin1String("Connection"));
  }
  return false;
}

}  // namespace

QStringList hotspotHosts(const QStringList& localAddresses) {
  QStringList hosts;
  for (const QString& address : localAddresses) {
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4) continue;
    const QString host = parts.mid(0, 3).join(QLatin1Char('.')) + QStringLiteral(".1");
    if (host == address || hosts.contains(host)) continue;
    hosts << host;
  }
  return hosts;
}

Task<std::optional<QString>> findPhone(QString typedAddress, QStringList localAddresses, PhoneSearch search) {
  const QStringList candidates =
      typedAddress.isEmpty() ? hotspotHosts(localAddresses) : QStringList{typedAddress};
  for (int pass = 0; pass < search.passes; ++pass) {
    if (search.stale()) co_return std::nullopt;
    for (const QString& candidate : candidates) {
      const bool answered = co_await search.ping(candidate);
      if (answered) {
        // A stale run still gets the address back, only without the callback, so the caller has to
        // test for staleness itself.
        if (!search.stale()) search.found(candidate);
        co_return candidate;
      }
      if (search.stale()) co_return std::nullopt;
    }
    co_await waitOn(*search.clock, search.retryGapMs);
  }
  co_return std::nullopt;
}

Task<void> uploadWithRetry(std::function<Task<void>()> attempt, bool first, Clock& clock, qint64 retryGapMs) {
  int retries = 0;
  while (true) {
    std::exception_ptr failure;
    try {
      Task<void> trying = attempt();
      co_await std::move(trying);
      co_return;
    } catch (...) {
      // A handler cannot co_await, so the failure is kept and judged after the catch block, where
      // the pause is possible.
      failure = std::current_exception();
    }
    if (!first || retries >= kMaxRetries || !retryable(failure)) std::rethrow_exception(failure);
    ++retries;
    co_await waitOn(clock, retryGapMs);
  }
}

}  // namespace qlm
