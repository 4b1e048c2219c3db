#pragma once
// Links a QML engine to the provider container, so that C++ services can be QML singletons whose
// instance is the container's value (QML_SINGLETON with a static create reading qmlContainer).
// Start-up attaches the application's container; the kit's tests attach one of their own.

#include "core/di/provider.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

/// Makes `container` the one that QML singletons of `engine` read. The container must outlive it.
void attachQmlContainer(QQmlEngine& engine, ProviderContainer& container);

/// The container attached to `engine`, or null when none was attached.
ProviderContainer* qmlContainer(QJSEngine* engine);

/// The value of `provider` for a QML singleton: owned by the container, never by the engine.
/// Such a class must not be default-constructible: Qt 6.4 prefers a default constructor over the
/// static create and would give QML an instance of its own.
/// A QML singleton read from an engine without a container is a programming error: it aborts
/// with a message naming the provider.
template <class T>
T* qmlSingletonFrom(QJSEngine* engine, const Provider<T>& provider);

}  // namespace qlm

#include "core/di/qml_container_impl.h"
