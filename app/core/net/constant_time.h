#pragma once
// Comparing a secret a peer sent with ours in time that does not depend on where they differ, so
// the answer's timing tells nothing about how much of a guess was right.

#include <QByteArrayView>

namespace qlm {

/// True when both hold the same bytes. Takes the same time for every pair of a given length.
bool constantTimeEquals(QByteArrayView given, QByteArrayView expected);

}  // namespace qlm
