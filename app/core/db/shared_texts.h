#pragma once
// One shared copy of each distinct text read while loading many rows: the thousands of tracks of
// one artist, album or genre then hold the same implicitly shared string instead of a copy each.
// The strings stay shared after the pool goes. One pool per reader; not thread-safe.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <string_view>

namespace qlm {

class SharedTexts {
 public:
  /// The text of the UTF-8 bytes, the same string instance for the same bytes.
  QString text(std::string_view utf8);

 private:
  QHash<QByteArray, QString> texts_;
};

}  // namespace qlm
