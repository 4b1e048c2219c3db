#pragma once
// Natural ordering of names: letters without regard to case or blanks, runs of ASCII digits by their
// numeric value, so "Track 2" comes before "Track 10".
//
// A key is the name split into maximal runs of digits and of other characters. Keys compare run by
// run: two digit runs by length (leading zeros removed) and then digit by digit, two text runs by
// UTF-16 code units, a digit run before a text run; when every compared run is equal, the key with
// fewer runs comes first.

#include <QString>
#include <QStringView>

namespace qlm {

class NaturalKey {
 public:
  NaturalKey() = default;
  explicit NaturalKey(QStringView text);

  /// Negative, 0 or positive, like QString::compare.
  int compare(const NaturalKey& other) const;
  bool operator<(const NaturalKey& other) const { return compare(other) < 0; }
  bool operator==(const NaturalKey& other) const { return encoded_ == other.encoded_; }

 private:
  // The runs flattened into one string whose plain code-unit order is the run-wise order above, so
  // that sorting compares with one vectorised string comparison. A digit run is written as U+0000,
  // its length in two code units and its digits; a text run as U+0001 and its characters. Runs
  // alternate between digits and text, so equal leading runs keep both keys aligned; the markers
  // sort below every character, so a run that is a prefix of another sorts first, as it does run by
  // run. (U+0000 and U+0001 inside a name are written as U+0002, an invisible difference.)
  QString encoded_;
};

/// The natural order of two names; builds both keys, so sort long lists by precomputed keys.
int naturalCompare(QStringView a, QStringView b);

}  // namespace qlm
