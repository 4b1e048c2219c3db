#pragma once
// A destination of usage events. Implementations may throw from `track`; Analytics catches.

#include <QMap>
#include <QString>

namespace qlm {

/// Event properties: text keys to text values. Counts are sent as buckets (countBucket).
using AnalyticsProps = QMap<QString, QString>;

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void track(const QString& name, const AnalyticsProps& props) = 0;
};

}  // namespace qlm
