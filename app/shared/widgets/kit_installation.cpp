/*
 * Ties the kit to the provider container: one step overrides the notice and dialog providers, the
 * other gives a QML engine the container and the image providers.
 */
#include "shared/widgets/kit_installation.h"

#include "core/di/qml_container.h"
#include "shared/notices/notice_service.h"
#include "shared/widgets/artwork_files.h"
#include "shared/widgets/kit_image_providers.h"
#include "shared/widgets/qml_dialog_service.h"

namespace qlm {

void connectKitServices(ProviderContainer& container) {
  // The cast shares ownership of the container's one notice service, so both providers lead to the
  // same object.
  container.override(userNoticesProvider,
                     std::static_pointer_cast<UserNotices>(container.shared(noticeServiceProvider)));
  container.override(dialogServiceProvider, makeQmlDialogService(container));
}

void installKit(QQmlEngine& engine, ProviderContainer& container) {
  attachQmlContainer(engine, container);
  addKitImageProviders(engine, container.read(artworkFilesProvider).lookup());
}

}  // namespace qlm
