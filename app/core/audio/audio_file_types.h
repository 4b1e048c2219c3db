#pragma once
// The audio file types of the library, in one place: the extensions that an import accepts, and the
// wider set whose extension a row's title drops when it shows a file name.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qlm {

/// The extensions (lower case, without the dot) of the files that an import accepts.
const QStringList& importableAudioExtensions();

/// True when the lower-cased text after the last "." of `path` is an importable extension.
bool isAudioFile(const QString& path);

/// True when `extension` (without the dot, any case) names an audio type, importable or not
/// (also "mp4" and "caf"): a row's title leaves such an extension out of a file name.
bool isNamedAudioExtension(QStringView extension);

}  // namespace qlm
