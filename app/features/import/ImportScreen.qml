import QtQuick
import Quilmera

// The Import section: the local sources (a folder of this computer, or files) and the import's
// progress while a scan runs; or, while its flag is set, the phone-share or phone-link screen
// (ImportBody decides which).
Rectangle {
    objectName: "importScreen"
    color: Theme.background

    readonly property bool phoneScreenShown: ImportBody.shown === "phoneShare" || ImportBody.shown === "phoneLink"

    SectionToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Qlm.tr("Import")
        visible: !parent.phoneScreenShown
    }
    Column {
        anchors.top: toolbar.bottom
        anchors.topMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(560, parent.width - 32)
        spacing: 12
        visible: !parent.phoneScreenShown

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

    // Each new request to open a phone screen changes the key (which names the screen), and a
    // new key gives a fresh screen.
    Repeater {
        model: parent.phoneScreenShown ? [ImportBody.key] : []
        delegate: Loader {
            required property string modelData
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            sourceComponent: modelData.startsWith("phoneShare") ? phoneShareScreen : phoneLinkScreen
        }
    }
    Component {
        id: phoneShareScreen
        PhoneShareScreen {}
    }
    Component {
        id: phoneLinkScreen
        PhoneLinkScreen {}
    }
}
