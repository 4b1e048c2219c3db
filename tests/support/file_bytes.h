#pragma once
// A file's bytes in one read and one write, for tests that compare files before and after.

#include <QByteArray>
#include <QString>

namespace qlm::test {

/// The bytes of the file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);
/// Replaces the file's content with `bytes`, making its folder first, and gives `path` back; throws
/// std::runtime_error when it cannot.
QString writeBytes(const QString& path, const QByteArray& bytes);

}  // namespace qlm::test
