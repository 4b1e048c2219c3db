#pragma once
// Makes the UI kit work on a QML engine: attaches the provider container (so the kit's QML
// singletons Theme, Notices, DialogRequests, ThemeController, LanguageController find their
// services) and adds the icon and artwork image providers. Start-up calls it once, after the
// artwork store is in the container and before the root element is made.

class QQmlEngine;

namespace qlm {

class ProviderContainer;

/// Puts the kit's implementations of what core asks of the interface into `container`: the
/// notices (userNoticesProvider) and the dialogs (dialogServiceProvider). Start-up calls it as soon
/// as the container exists, before any service reads them.
void connectKitServices(ProviderContainer& container);

/// `container` must outlive `engine`. Covers come from the container's artwork store when it
/// holds one; without one, every cover shows the placeholder.
void installKit(QQmlEngine& engine, ProviderContainer& container);

}  // namespace qlm
