/*
 * Keeps the chosen period and metric and turns the two record lists into the texts, values and
 * labels of the screen. All changes lead to recompute(), which replaces the result and the labels
 * together and then emits the one signal that all properties share. An object made by QML gets its
 * container in componentComplete(), one made in C++ in its constructor; before that, the setters
 * only store their value.
 */
#include "features/playlists/statistics/statistics_state.h"

#include <QQmlEngine>

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "features/playlists/statistics/stats_buckets.h"
#include "features/playlists/statistics/stats_format.h"

namespace qlm {

StatisticsState::StatisticsState(QObject* parent) : QObject(parent) {}

StatisticsState::StatisticsState(ProviderContainer& c, QObject* parent) : QObject(parent) { attach(c); }

// QML calls this after it has assigned the initial properties, so a period or metric set there is
// already in place for the first computation.
void StatisticsState::componentComplete() {
  ProviderContainer* c = qmlContainer(qmlEngine(this));
  if (!c) qFatal("StatisticsState needs a provider container on its engine");
  attach(*c);
}

void StatisticsState::attach(ProviderContainer& c) {
  c_ = &c;
  plays_ = c.shared(playRecordsProvider);
  events_ = c.shared(libraryEventsProvider);
  // The signal belongs to the non-template base class, because Qt's meta-object compiler does not
  // support class templates with signals.
  connect(plays_.get(), &RecentRecordsBase::changed, this, &StatisticsState::recompute);
  connect(events_.get(), &RecentRecordsBase::changed, this, &StatisticsState::recompute);
  connect(&L10n::instance(), &L10n::changed, this, &StatisticsState::recompute);
  recompute();
}

void StatisticsState::setPeriod(int period) {
  // A number out of range and the period already chosen are both ignored, without a computation or
  // a signal.
  if (period < 0 || period > int(StatsPeriod::year) || period == int(period_)) return;
  period_ = StatsPeriod(period);
  recompute();
}

void StatisticsState::setMetric(int metric) {
  if (metric < 0 || metric > int(StatsMetric::total) || metric == int(metric_)) return;
  metric_ = StatsMetric(metric);
  recompute();
}

QString StatisticsState::averageText() const { return formatStatDuration(result_.averageSeconds); }
QString StatisticsState::totalText() const { return formatStatDuration(result_.totalSeconds); }

QVariantList StatisticsState::series() const {
  QVariantList values;
  for (double v : result_.series(metric_)) values.append(v);
  return values;
}

int StatisticsState::unit() const {
  const std::optional<StatsUnit> unit = result_.unitOf(metric_);
  return unit ? int(*unit) : -1;
}

void StatisticsState::recompute() {
  if (!c_) return;
  const QDateTime now = c_->read(statsClockProvider).now();
  result_ = computeStats(events_->records(), now, period_, plays_->records());
  labels_.clear();
  const QString locale = L10n::instance().dateLocale();
  // A bucket without a label still gets an empty string, so that label i keeps standing for value
  // i of the series.
  for (int i = 0; i < result_.bucketStarts.size(); ++i)
    labels_.append(statsLabelShown(period_, i) ? statsBucketLabel(period_, result_.bucketStarts[i], locale)
                                               : QString());
  emit changed();
}

}  // namespace qlm
