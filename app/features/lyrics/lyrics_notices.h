#pragma once
// The lyrics controller's notices ("No lyrics found", "Couldn't save lyrics."): the latest one as a
// value that the lyrics panel watches and shows while it is on screen. Each notice gets a new id,
// so that the same text given twice is two notices. UI thread.

#include <QObject>
#include <QString>
#include <optional>

#include "core/di/provider.h"

namespace qlm {

struct LyricsNotice {
  int id = 0;
  QString text;
  bool operator==(const LyricsNotice&) const = default;
};

class LyricsNotices : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  const std::optional<LyricsNotice>& latest() const { return latest_; }
  /// Makes `text` (already translated) the latest notice.
  void give(const QString& text) {
    latest_ = LyricsNotice{++sequence_, text};
    emit noticeGiven(*latest_);
  }

 signals:
  void noticeGiven(const qlm::LyricsNotice& notice);

 private:
  int sequence_ = 0;
  std::optional<LyricsNotice> latest_;
};

inline const Provider<LyricsNotices> lyricsNoticeProvider{
    "lyricsNoticeProvider", [](ProviderContainer&) { return std::make_shared<LyricsNotices>(); }};

}  // namespace qlm
