#pragma once
// The layer rules of app/CMakeLists.txt applied to the screens. Every QML type registers in the
// one module "Quilmera", so QML could name any type of any layer; this check reads which types each
// QML file names and refuses those of a layer that the file's own may not see:
//   core       sees core
//   the kit    (shared/) sees the kit and core
//   a feature  sees its own folder, the kit, core and each feature that its qlm_feature line USES
//   the root   (the files directly in app/) sees every layer
// A type is a QML file (named after the file) or a C++ class that a header registers
// (QML_ELEMENT, QML_NAMED_ELEMENT, QML_VALUE_TYPE). Names in comments and texts, and names after
// a dot (enum values, attached properties), are no uses. A QML file named by its path in a text
// (a Loader's source, Qt.createComponent: "qrc:/Quilmera/..." or a path relative to the file) is
// a use of that file, and a path that names no QML file of the tree is refused. Features whose
// QML files use each other in a circle are refused too, even where their USES allow each use.

#include <QString>
#include <QStringList>

namespace qlm::test {

/// One line per problem found under `appDir` (the folder that holds CMakeLists.txt, core/,
/// shared/ and features/); empty when every QML file keeps to its layer.
QStringList qmlLayerProblems(const QString& appDir);

}  // namespace qlm::test
