#pragma once
// The provider container that the QML elements of one engine read: start-up attaches it to the
// engine before loading the root element, and singletons and elements find it through their
// engine, so tests can give every engine a container of their own.

#include "core/di/provider.h"

class QQmlEngine;
class QObject;

namespace qlm {

void attachProviderContainer(QQmlEngine& engine, ProviderContainer& container);
/// The container of the engine; throws ProviderMissing when none was attached.
ProviderContainer& providerContainerOf(const QQmlEngine* engine);
/// The container of the engine that created `object` (a QML element).
ProviderContainer& providerContainerOf(const QObject* object);

}  // namespace qlm
