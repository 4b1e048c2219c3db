#pragma once
// The equalizer bars' steps painted without the scene graph's renderer (see SoloPaint in
// core/theme/frame_at_once.h). When an ordinary frame paints the bars' whole square and nothing
// lies in front of it, their painting node keeps a copy of the pixels beneath and tells this
// object; a step then puts those pixels back and paints the bars at the new pose, exactly as that
// frame painted them. The next ordinary frame forgets the copy (what lies beneath or in front may
// have changed), and the frame after that paints the bars again takes a new one.
//
// Owned together by the bars' item and their painting node, on the GUI thread (only the
// software render loop of the GUI thread paints solo frames).

#include <QPointer>
#include <QQuickWindow>
#include <memory>

#include "core/theme/frame_at_once.h"
#include "shared/widgets/equalizer_bars_node.h"

namespace qlm {

class EqualizerBarsPainter;

class EqualizerBarsSolo : public SoloPaint {
 public:
  explicit EqualizerBarsSolo(std::shared_ptr<const EqualizerBarsPoseCell> pose) : pose_(std::move(pose)) {}

  /// `painter` holds a copy of what lies beneath `region` of `window` in the ordinary frame that
  /// is being rendered, until the next one begins.
  void remember(EqualizerBarsPainter& painter, QQuickWindow& window, const QRegion& region);
  /// The painter is gone or no longer holds its copy.
  void forget(const EqualizerBarsPainter& painter);

  QRegion soloRegion() const override;
  void paintSolo(QPainter& painter) override;

 private:
  std::shared_ptr<const EqualizerBarsPoseCell> pose_;
  EqualizerBarsPainter* painter_ = nullptr;
  QPointer<QQuickWindow> window_;
  quint64 frame_ = 0;  // the ordinary frame that took the copy
  QRegion region_;
};

}  // namespace qlm
