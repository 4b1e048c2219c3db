#pragma once
// What a person sees of a track list in a journey, and the wheel that scrolls it: the rows by the
// titles they show, whether a row stands wholly in the list's area, and whether the window's
// picture shows anything there.

#include <QQuickItem>
#include <QString>

#include "support/window_session.h"

namespace qlm::test {

/// The row pitch that the lists lay their rows out at.
inline constexpr double kListRowPitch = 64.5;

/// The title a track row shows.
QString shownTitle(QQuickItem* row);
/// The visible track row that shows `title`, or null.
QQuickItem* rowTitled(WindowSession& s, const QString& title);
/// Whether `row` (may be null) stands wholly inside the list's area.
bool whollyInside(const QQuickItem* row, const QQuickItem* list);
/// The titles in sight from top to bottom, joined by commas.
QString sightLine(WindowSession& s, const QQuickItem* list);
/// Whether the window's picture shows something in `item`'s place (may be null): pixels that stand
/// out from the colour most of its place has. A list scrolled off its rows shows only its
/// background there, though its rows still stand in place as items.
bool drawnIn(QQuickWindow& window, const QQuickItem* item);

/// One notch of the mouse wheel over the list: up (+1) or down (-1).
void wheel(WindowSession& s, const QQuickItem* list, int direction);
/// Waits until the rows in sight stay the same for longer than the list takes to scroll to a row.
void waitUntilStill(WindowSession& s, const QQuickItem* list);
/// Turns the wheel in `direction` until the row titled `edge` stands wholly in the list, then
/// waits until the list stands still. Fails the test when it does not come.
void wheelUntilShown(WindowSession& s, const QQuickItem* list, const QString& edge, int direction);

}  // namespace qlm::test
