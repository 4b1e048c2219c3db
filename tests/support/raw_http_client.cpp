/*
 * Gathers everything the socket delivers into one buffer through signal handlers, so it fills only
 * while an event loop runs; the wait methods run one. waitFor() only looks at the buffer, whereas
 * takeResponse() and received() remove what they return.
 */
#include "support/raw_http_client.h"

#include <QTest>

namespace qlm::test {

RawHttpClient::RawHttpClient(quint16 port) {
  QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { collect(); });
  QObject::connect(&socket_, &QTcpSocket::disconnected, [this] {
    // The last bytes are taken in before closed_ is set, so once waitForClose() succeeds the
    // buffer holds them as well.
    if (socket_.isOpen()) collect();
    closed_ = true;
  });
  socket_.connectToHost(QHostAddress::LocalHost, port);
  (void)QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, 5000);
}

void RawHttpClient::collect() { received_ += socket_.readAll(); }

void RawHttpClient::send(const QByteArray& bytes) {
  socket_.write(bytes);
  socket_.flush();
}

bool RawHttpClient::waitFor(const QByteArray& text, int timeoutMs) {
  return QTest::qWaitFor([&] { return received_.contains(text); }, timeoutMs);
}

bool RawHttpClient::waitForClose(int timeoutMs) {
  return QTest::qWaitFor([&] { return closed_; }, timeoutMs);
}

QByteArray RawHttpClient::takeResponse(int timeoutMs) {
  qsizetype total = -1;
  (void)QTest::qWaitFor(
      [&] {
        const qsizetype headEnd = received_.indexOf("\r\n\r\n");
        if (headEnd < 0) return false;
        qint64 length = 0;
        // The name is matched in any case, and its 15 characters are cut off; trimmed() drops the
        // carriage return that split() leaves. Without this header the length stays 0 and the
        // answer ends with its head.
        for (const QByteArray& line : received_.left(headEnd).split('\n'))
          if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        // With "HTTP/1.1 200 OK" and "Content-Length: 5" as the head, headEnd is 34, so the answer
        // is complete at 34 + 4 + 5 = 43 bytes. Bytes beyond that stay for the next call.
        if (received_.size() < headEnd + 4 + length) return false;
        total = headEnd + 4 + length;
        return true;
      },
      timeoutMs);
  if (total < 0) return {};
  QByteArray response = received_.left(total);
  received_.remove(0, total);
  return response;
}

QByteArray RawHttpClient::received() { return std::exchange(received_, {}); }

}  // namespace qlm::test
