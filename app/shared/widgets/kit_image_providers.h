#pragma once
// The image providers of the kit, registered on the application's QML engine:
//   image://qlmicon/<asset>?color=<aarrggbb>  an icon (a kit icon name or an asset path), tinted,
//                                              drawn at the requested size (a filled circle when
//                                              the asset is missing)
//   image://artwork/<id>[?blur=<sigma>]    a cover of the artwork store, decoded at the requested
//                                           size, optionally pre-blurred; cached per id and size
// The artwork provider asks `fileOf` for a cover's file; start-up passes the artwork store's
// fileFor. Ids that name no file fail the request, and the element shows its placeholder.

#include <QString>
#include <functional>
#include <optional>

class QQmlEngine;

namespace qlm {

using ArtworkFileLookup = std::function<std::optional<QString>(const QString& artworkId)>;

/// Adds both providers to `engine` (which owns them).
void addKitImageProviders(QQmlEngine& engine, ArtworkFileLookup fileOf);

}  // namespace qlm
