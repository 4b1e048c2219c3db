/*
 * Lets QML get its `Library` singleton from the provider container.
 */
#include "features/library/library_context.h"

#include "core/di/qml_container.h"

namespace qlm {

LibraryContext* LibraryContext::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, libraryContextProvider);
}

}  // namespace qlm
