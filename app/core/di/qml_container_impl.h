#pragma once
// Template part of qml_container.h.

#include <QJSEngine>

namespace qlm {

template <class T>
T* qmlSingletonFrom(QJSEngine* engine, const Provider<T>& provider) {
  ProviderContainer* container = qmlContainer(engine);
  if (!container) qFatal("%s read from QML, but no provider container is attached", provider.name());
  // A singleton that cannot be made leaves QML without a service it needs: stop with the reason
  // rather than let the failure run into the QML engine.
  T* value = nullptr;
  try {
    value = &container->read(provider);
  } catch (const std::exception& e) {
    qFatal("%s could not be made for QML: %s", provider.name(), e.what());
  }
  QJSEngine::setObjectOwnership(value, QJSEngine::CppOwnership);
  return value;
}

}  // namespace qlm
