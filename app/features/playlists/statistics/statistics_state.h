#pragma once
// The statistics screen's state (QML element `StatisticsState`): the chosen period and charted
// metric (both start anew with each screen), and what the screen shows for them, computed again
// whenever the listens or library events change, the period or metric is chosen, or the
// interface language changes; "now" is taken afresh each time. UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "core/di/provider.h"
#include "features/playlists/statistics/listening_records.h"
#include "features/playlists/statistics/stats_types.h"

namespace qlm {

class StatisticsState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  /// StatsPeriod: day, week, month, year.
  Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY changed)
  /// StatsMetric: imported, removed, average, total.
  Q_PROPERTY(int metric READ metric WRITE setMetric NOTIFY changed)
  Q_PROPERTY(QString importedText READ importedText NOTIFY changed)
  Q_PROPERTY(QString removedText READ removedText NOTIFY changed)
  Q_PROPERTY(QString averageText READ averageText NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  /// The charted values per bucket, durations in their unit.
  Q_PROPERTY(QVariantList series READ series NOTIFY changed)
  /// One label per bucket; empty for the buckets without one.
  Q_PROPERTY(QStringList labels READ labels NOTIFY changed)
  /// StatsUnit of the charted metric, or -1 for none.
  Q_PROPERTY(int unit READ unit NOTIFY changed)

 public:
  explicit StatisticsState(QObject* parent = nullptr);
  /// For C++ callers and tests, with the container given.
  StatisticsState(ProviderContainer& c, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  int period() const { return int(period_); }
  void setPeriod(int period);
  int metric() const { return int(metric_); }
  void setMetric(int metric);
  QString importedText() const { return QString::number(result_.imported); }
  QString removedText() const { return QString::number(result_.removed); }
  QString averageText() const;
  QString totalText() const;
  QVariantList series() const;
  QStringList labels() const { return labels_; }
  int unit() const;
  const StatsResult& result() const { return result_; }

 signals:
  void changed();

 private:
  void attach(ProviderContainer& c);
  void recompute();

  ProviderContainer* c_ = nullptr;
  std::shared_ptr<PlayRecords> plays_;
  std::shared_ptr<LibraryEventRecords> events_;
  StatsPeriod period_ = StatsPeriod::day;
  StatsMetric metric_ = StatsMetric::imported;
  StatsResult result_;
  QStringList labels_;
};

}  // namespace qlm
