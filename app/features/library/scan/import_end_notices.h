#pragma once
// The notice that ends every import: how many tracks came in, why it stopped, or what failed. A
// full disk reads the same whether the songs' disk or the library's is full. UI thread only.

#include <QString>
#include <exception>

#include "features/library/scan/batch_recorder.h"

namespace qlm {

class Analytics;
class UserNotices;

class ImportEndNotices {
 public:
  ImportEndNotices(UserNotices& notices, Analytics& analytics) : notices_(notices), analytics_(analytics) {}

  /// A scan that ran to its end (or to a cancel): `fileCount` accepted files were found and
  /// `processed` handled. Also sends "import_finished" when files were found and the scan was
  /// neither cancelled nor stopped by a full disk.
  void showEnd(const QString& source, int fileCount, int processed, bool cancelled,
               const ImportCounts& counts);
  /// A scan or store that failed with `failure` after `counts`.
  void showFailure(std::exception_ptr failure, const ImportCounts& counts);

 private:
  UserNotices& notices_;
  Analytics& analytics_;
};

}  // namespace qlm
