#pragma once
// Template part of qml_container.h.

#include <QJSEngine>

namespace qlm {

template <class T>
T* qmlSingletonFrom(QJSEngine* engine, const Provider<T>& provider) {
  ProviderContainer* container = qmlContainer(engine);
  if (!container) qFatal("%s read from QML, but no provider container is attached", provider.name());
  T* value = &container->read(provider);
  QJSEngine::setObjectOwnership(value, QJSEngine::CppOwnership);
  return value;
}

}  // namespace qlm
