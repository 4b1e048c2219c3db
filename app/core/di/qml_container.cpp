/*
 * Stores the container's address as an untyped pointer in a dynamic property of the engine and
 * reads it back; an engine without the property yields null.
 */
#include "core/di/qml_container.h"

#include <QQmlEngine>
#include <QVariant>

namespace qlm {

namespace {
constexpr const char* kContainerProperty = "_qlmProviderContainer";
}

void attachQmlContainer(QQmlEngine& engine, ProviderContainer& container) {
  engine.setProperty(kContainerProperty, QVariant::fromValue(static_cast<void*>(&container)));
}

ProviderContainer* qmlContainer(QJSEngine* engine) {
  if (!engine) return nullptr;
  return static_cast<ProviderContainer*>(engine->property(kContainerProperty).value<void*>());
}

}  // namespace qlm
