#include "track_list_sight.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>
#include <utility>

#include "journey.h"

namespace qlm::test {

QString shownTitle(QQuickItem* row) {
  // Neither the marks that isolate a text's direction nor the search hits' markup are drawn.
  static const QRegularExpression undrawn(QStringLiteral("[\\x{2066}-\\x{2069}]|<[^>]*>"));
  for (QQuickItem* title : row->findChildren<QQuickItem*>(QStringLiteral("rowTitle")))
    return title->property("text").toString().remove(undrawn);
  return {};
}

QQuickItem* rowTitled(WindowSession& s, const QString& title) {
  for (QQuickItem* row : s.all("trackRow"))
    if (shownTitle(row) == title) return row;
  return nullptr;
}

bool whollyInside(const QQuickItem* row, const QQuickItem* list) {
  if (!row) return false;
  const QRectF r = sceneRect(row), area = sceneRect(list);
  return r.top() >= area.top() - 0.5 && r.bottom() <= area.bottom() + 0.5;
}

bool drawnIn(QQuickWindow& window, const QQuickItem* item) {
  if (!item) return false;
  const QImage picture = window.grabWindow();
  const qreal scale = picture.width() / qreal(window.width());
  const QRect area = QRectF(sceneRect(item).topLeft() * scale, sceneRect(item).size() * scale)
                         .toAlignedRect()
                         .intersected(picture.rect());
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[picture.pixel(x, y)];
  QRgb background = 0;
  int most = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), background = it.key();
  int standingOut = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const QRgb c = it.key();
    const int distance = qAbs(qRed(c) - qRed(background)) + qAbs(qGreen(c) - qGreen(background)) +
                         qAbs(qBlue(c) - qBlue(background));
    if (distance > 90) standingOut += it.value();
  }
  return standingOut > 100;
}

QString sightLine(WindowSession& s, const QQuickItem* list) {
  QMap<qreal, QString> rows;
  const QRectF area = sceneRect(list);
  for (QQuickItem* row : s.all("trackRow"))
    if (sceneRect(row).intersects(area)) rows.insert(sceneRect(row).top(), shownTitle(row));
  return QStringList(rows.values()).join(", ");
}

// A list takes the speed of its scroll from the time between notches, so each carries the time it
// is sent at, as a real one does.
void wheel(WindowSession& s, const QQuickItem* list, int direction) {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  const QPointF at = sceneRect(list).center();
  QWheelEvent event(at, s.window().mapToGlobal(at), QPoint(), QPoint(0, 120 * direction), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  event.setTimestamp(ulong(1000 + clock.elapsed()));
  QCoreApplication::sendEvent(&s.window(), &event);
}

void waitUntilStill(WindowSession& s, const QQuickItem* list) {
  QString last;
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        QTest::qWait(400);  // still means: no row moves for longer than a scroll to a row takes
        const QString now = sightLine(s, list);
        return std::exchange(last, now) == now;
      }(),
      10000);
}

void wheelUntilShown(WindowSession& s, const QQuickItem* list, const QString& edge, int direction) {
  for (int notch = 0; notch < 200 && !whollyInside(rowTitled(s, edge), list); ++notch) {
    wheel(s, list, direction);
    QTest::qWait(30);  // a person's pace: the list takes its speed from the time between notches
  }
  waitUntilStill(s, list);
  QVERIFY2(whollyInside(rowTitled(s, edge), list), qPrintable("in sight: " + sightLine(s, list)));
}

}  // namespace qlm::test
