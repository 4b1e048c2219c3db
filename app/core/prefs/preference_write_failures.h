#pragma once
// Tells the user, once in a run, that settings cannot be saved: on a full disk every change of a
// setting would otherwise be lost without a word. Later failures go to the log only, through the
// writes' own callers. A failure that comes before the interface can show notices (during the
// start) is told as soon as it can.
//
// UI thread only.

#include <QString>
#include <exception>
#include <optional>

#include "core/utils/lifetime.h"

namespace qlm {

class UserNotices;

class PreferenceWriteFailures {
 public:
  /// Where the notice goes from now on; `notices` must outlive this, or say it went by its lifetime.
  void tellTo(UserNotices& notices);
  /// A write of the preferences failed with `failure`.
  void failed(const std::exception& failure);

  /// The notice for `failure`, translated.
  static QString noticeText(const std::exception& failure);

 private:
  void tellWaiting();

  UserNotices* notices_ = nullptr;
  LifetimeWatch noticesAlive_;
  std::optional<QString> waiting_;
  bool told_ = false;
};

}  // namespace qlm
