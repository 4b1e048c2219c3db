import QtQuick
import Quilmera

// The Import section: the local sources (a folder of this computer, or files) and the import's
// progress while a scan runs.
Rectangle {
    objectName: "importScreen"
    color: Theme.background

    SectionToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Qlm.tr("Import")
    }
    Column {
        anchors.top: toolbar.bottom
        anchors.topMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(560, parent.width - 32)
        spacing: 12

        ImportSourceTile {
            width: parent.width
            icon: "assets/icons/lists/folder.svg"
            title: Qlm.tr("This Computer")
            detail: Qlm.tr("Import a folder with its subfolders")
            onChosen: Importer.pickFolder()
        }
        ImportSourceTile {
            width: parent.width
            icon: "assets/icons/lists/file.svg"
            title: Qlm.tr("Files")
            detail: Qlm.tr("Pick audio files to import")
            onChosen: Importer.pickFiles()
        }
        Loader {
            width: parent.width
            active: Importer.scanning
            sourceComponent: ScanProgressRow {}
        }
    }
}
