#pragma once
// When the synced lyrics view scrolls by itself: it centres the first active line whenever that
// line changes, except within 3 s of the user's own scrolling (a drag, the wheel, a fling), so
// that someone reading ahead is not pulled back; the next change after that glides back. A new
// set of lines is centred at once, without animation. The view asks; QML only scrolls.
//
// Created by QML (the clock comes from the container of its engine) or by C++ with a clock.
// UI thread.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>

namespace qlm {

class Clock;

class LyricsScrollFollower : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  /// The first active line, -1 when none is.
  Q_PROPERTY(int activeFirst READ activeFirst WRITE setActiveFirst NOTIFY activeFirstChanged)

 public:
  static constexpr qint64 kHoldAfterUserScrollMs = 3000;

  explicit LyricsScrollFollower(QObject* parent = nullptr);
  explicit LyricsScrollFollower(Clock& clock, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  int activeFirst() const { return activeFirst_; }
  void setActiveFirst(int index);

  /// A scroll step that the view did not make itself.
  Q_INVOKABLE void userScrolled();
  /// The view holds new lines and has drawn them: centre at once.
  Q_INVOKABLE void linesShown();

 signals:
  void activeFirstChanged();
  /// Scroll so that line `index` stands in the middle, gliding when `animated`.
  void centreRequested(int index, bool animated);

 private:
  Clock* clock_ = nullptr;
  int activeFirst_ = -1;
  qint64 holdUntilMs_ = 0;
  bool held_ = false;
};

}  // namespace qlm
