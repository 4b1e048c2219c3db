#include "core/theme/text_scale.h"

#include <QQuickItem>
#include <QtQml>

#include "core/di/qml_container.h"

namespace qlm {

namespace {

constexpr double kDefaultScale = 16.0 / 17.0;

}  // namespace

TextScale::TextScale(QObject* attachee) : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {
  if (ProviderContainer* container = qmlContainer(qmlEngine(attachee))) {
    application_ = &container->read(applicationTextScaleProvider);
    connect(application_, &TextScaleCell::changed, this, [this] {
      if (exemption_ == 0) emit factorChanged();
    });
  }
  refresh();
}

double TextScale::applicationScale() const { return application_ ? application_->get() : kDefaultScale; }

double TextScale::factorOf(Mode mode) {
  switch (mode) {
    case Fixed:
      return 1.0;
    case Default:
      return kDefaultScale;
    case Inherit:
      break;
  }
  return 0;
}

void TextScale::setMode(Mode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  emit modeChanged();
  refresh();
}

// Walks up to the nearest exempting ancestor and watches every step of the way, so that moving an
// item (a Repeater's or a Loader's delegate) or changing an ancestor's mode updates the factor.
void TextScale::refresh() {
  for (const auto& connection : watched_) disconnect(connection);
  watched_.clear();
  double found = factorOf(mode_);
  for (QQuickItem* step = item_; step && found == 0; step = step->parentItem()) {
    watched_ << connect(step, &QQuickItem::parentChanged, this, &TextScale::refresh);
    if (step == item_) continue;
    if (auto* above = qobject_cast<TextScale*>(qmlAttachedPropertiesObject<TextScale>(step, false))) {
      watched_ << connect(above, &TextScale::modeChanged, this, &TextScale::refresh);
      found = factorOf(above->mode());
    }
  }
  if (found != exemption_) {
    const double before = factor();
    exemption_ = found;
    if (factor() != before) emit factorChanged();
  }
}

}  // namespace qlm
