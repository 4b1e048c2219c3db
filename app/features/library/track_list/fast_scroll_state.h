#pragma once
// The fast scroll bar of long track lists: a thumb at the list's end edge that shows when the list
// scrolls and hides 2.5 s after the last scroll, drag or hover, and while dragged maps its
// position linearly onto the scroll range and names the row under it in a bubble. The QML element
// draws it and reports the list's scrolling, the drag and the hover here.
//
// UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <memory>

namespace qlm {

class Clock;
class ClockTimer;

class FastScrollState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(int itemCount READ itemCount WRITE setItemCount NOTIFY itemCountChanged)
  /// The bar's height minus the thumb's, at least 0.
  Q_PROPERTY(double track READ track WRITE setTrack NOTIFY trackChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
  Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
  /// The thumb's position, 0 (top) to 1 (bottom).
  Q_PROPERTY(double fraction READ fraction NOTIFY fractionChanged)
  /// The row the bubble names: floor(fraction x itemCount), within the rows.
  Q_PROPERTY(int index READ index NOTIFY fractionChanged)
  Q_PROPERTY(double thumbHeight READ thumbHeight CONSTANT)

 public:
  static constexpr qint64 kHideDelayMs = 2500;
  static constexpr double kThumbHeight = 40;

  explicit FastScrollState(QObject* parent = nullptr);
  /// For tests, with the clock given.
  explicit FastScrollState(Clock& clock, QObject* parent = nullptr);
  ~FastScrollState() override;

  void classBegin() override {}
  void componentComplete() override;

  int itemCount() const { return itemCount_; }
  void setItemCount(int count);
  double track() const { return track_; }
  void setTrack(double track);
  bool shown() const { return shown_; }
  bool dragging() const { return dragging_; }
  double fraction() const { return fraction_; }
  int index() const;
  static double thumbHeight() { return kThumbHeight; }

  /// The list scrolled to `offset` of `maxOffset` (0 when it cannot scroll).
  Q_INVOKABLE void scrolled(double offset, double maxOffset);
  Q_INVOKABLE void startDrag();
  /// The thumb was dragged `delta` pixels since the drag began; returns the fraction of the scroll
  /// range the list jumps to.
  Q_INVOKABLE double dragTo(double delta);
  Q_INVOKABLE void endDrag();
  Q_INVOKABLE void setHovering(bool hovering);

 signals:
  void itemCountChanged();
  void trackChanged();
  void shownChanged();
  void draggingChanged();
  void fractionChanged();

 private:
  void setShown(bool shown);
  void setFraction(double fraction);
  void restartHideTimer();

  Clock* clock_ = nullptr;
  std::unique_ptr<ClockTimer> hideTimer_;
  int itemCount_ = 0;
  double track_ = 0;
  bool shown_ = false;
  bool dragging_ = false;
  bool hovering_ = false;
  double fraction_ = 0;
  double dragStartFraction_ = 0;
};

}  // namespace qlm
