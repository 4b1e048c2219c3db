/*
 * Keeps a pointer to the provider container in a dynamic property of the QML engine and reads it
 * back for an engine or for an object that the engine created.
 */
#include "features/home/qml_container.h"

#include <QQmlEngine>

namespace qlm {

namespace {
constexpr const char* kProperty = "_qlmProviderContainer";
}

void attachProviderContainer(QQmlEngine& engine, ProviderContainer& container) {
  // Only the address is stored, so the container must outlive every lookup through this engine.
  engine.setProperty(kProperty, QVariant::fromValue(static_cast<void*>(&container)));
}

ProviderContainer& providerContainerOf(const QQmlEngine* engine) {
  // A null engine, as for an object not created by QML, ends in the same exception as an engine
  // with no container attached.
  void* container = engine ? engine->property(kProperty).value<void*>() : nullptr;
  if (!container) throw ProviderMissing("the QML engine has no provider container");
  return *static_cast<ProviderContainer*>(container);
}

ProviderContainer& providerContainerOf(const QObject* object) { return providerContainerOf(qmlEngine(object)); }

}  // namespace qlm
