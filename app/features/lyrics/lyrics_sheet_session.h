#pragma once
// What the three lyrics sheets (edit, search details, versions) share: the track a sheet acts on,
// which is the current queue item when the sheet first needs it, and closing as soon as the
// current item changes, so that a sheet never acts on a track other than the one it was opened
// for. A question that the sheet asks meanwhile counts as not confirmed.
//
// Created by QML (the container comes from its engine) or by C++ with a container. UI thread.

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

class LyricsController;

class LyricsSheetSession : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)

 public:
  explicit LyricsSheetSession(QObject* parent = nullptr);
  explicit LyricsSheetSession(ProviderContainer& c, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  /// True once the sheet is to close; its later results change nothing of it.
  bool isClosed() const { return closed_; }

 signals:
  /// The sheet is to close now (emitted once).
  void closeRequested();

 protected:
  /// The container is known (the sheet has started).
  bool attached() const { return c_ != nullptr; }
  /// Called once the container is known: the sheet's start.
  virtual void started() {}
  ProviderContainer& container() const { return *c_; }
  LyricsController& controller() const;
  /// The track the sheet acts on, read from the queue the first time it is asked for.
  std::optional<QString> trackId();
  void close();
  void start(Task<> work, const char* operation);

 private:
  void attach(ProviderContainer& c);

  ProviderContainer* c_ = nullptr;
  std::optional<std::optional<QString>> trackId_;
  bool closed_ = false;
};

}  // namespace qlm
