#pragma once
// What core code needs of the interface's notices: a short, self-dismissing message to the user.
// The UI kit's NoticeService implements it and start-up puts that into the container
// (connectKitServices); code outside core may use the kit's noticeServiceProvider directly.
//
// UI thread only; showing a notice never fails and never blocks.

#include <QString>
#include "core/di/provider.h"
#include "core/utils/lifetime.h"

namespace qlm {

class UserNotices {
 public:
  virtual ~UserNotices() = default;

  /// Shows `text` (already translated) with an optional icon name of the kit's icon set, or a
  /// picture's asset path or URL in `asset`, which wins over `icon`.
  virtual void showNotice(const QString& text, const QString& icon = {}, const QString& asset = {}) = 0;

  /// Expires when these notices are destroyed: work that reports a failure later looks first.
  LifetimeWatch lifetime() const { return lifetime_.watch(); }

 private:
  Lifetime lifetime_;
};

/// Fixed: start-up (or a test) fills it; the running application holds the kit's NoticeService.
inline const Provider<UserNotices> userNoticesProvider{"userNoticesProvider"};

}  // namespace qlm
