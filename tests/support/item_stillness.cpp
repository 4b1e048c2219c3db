/*
 * Polls an item until it has stayed settled and in one place long enough. settled checks the item
 * and its parents for scale, opacity and pending polish; QTest::qWaitFor keeps events running
 * between checks, so animations and layout can go on.
 */
#include "support/item_stillness.h"

#include <QtQuickTest/quicktest.h>
#include <QElapsedTimer>
#include <QPointer>
#include <QtTest>

namespace qlm::test {

namespace {

constexpr qint64 stillForMs = 50;

bool settled(const QQuickItem* item) {
  for (const QQuickItem* up = item; up; up = up->parentItem()) {
    if (up->scale() != 1.0 || up->opacity() != 1.0 || QQuickTest::qIsPolishScheduled(up)) return false;
  }
  return true;
}

}  // namespace

bool waitUntilStill(QQuickItem* item, int timeoutMs) {
  // Turns null if the item is destroyed while events run, so the check never touches a deleted
  // item.
  const QPointer<QQuickItem> watched(item);
  QPointF place;
  QElapsedTimer placeSince;
  return QTest::qWaitFor(
      [&] {
        if (!watched || !settled(watched)) {
          placeSince.invalidate();
          return false;
        }
        const QPointF now = watched->mapToScene(QPointF(0, 0));
        if (!placeSince.isValid() || now != place) {
          place = now;
          placeSince.start();
          return false;
        }
        return placeSince.elapsed() >= stillForMs;
      },
      timeoutMs);
}

}  // namespace qlm::test
