import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The Import section's sources: the phones, this computer, single files, drag and drop and one
// tile per cloud drive, centred and at most 640 wide, with the import's progress while a scan
// runs. A secondary click on a signed-in drive opens its account menu.
Item {
    id: sources
    objectName: "importSources"

    SectionToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Qlm.tr("Import")
    }
    Loader {
        id: progress
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        active: Importer.scanning
        height: active ? implicitHeight : 0
        sourceComponent: ScanProgressRow { objectName: "importProgress" }
    }
    Flickable {
        id: list
        anchors.top: progress.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: tiles.implicitHeight + 16 + 90
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: tiles
            y: 16
            x: (list.width - width) / 2
            width: Math.min(640, list.width - 32)
            spacing: 12

            Repeater {
                model: Importer.tiles
                delegate: ImportSourceTile {
                    required property var modelData
                    required property int index
                    objectName: "importTile" + index
                    width: tiles.width
                    icon: modelData.icon
                    title: modelData.title
                    subtitle: modelData.subtitle
                    actionable: modelData.actionable
                    onChosen: Importer.chooseTile(index)
                }
            }
            Repeater {
                model: CloudAccountsView.drives
                delegate: ImportSourceTile {
                    id: cloudTile
                    required property var modelData
                    objectName: "cloudTile_" + modelData.name
                    width: tiles.width
                    logo: modelData.logo
                    title: modelData.name
                    subtitle: modelData.subtitle
                    actionable: true
                    connected: modelData.signedIn
                    onChosen: CloudAccountsView.open(modelData.drive, sources)
                    onSignOutChosen: CloudAccountsView.signOut(modelData.drive)
                    onSecondaryClicked: (x, y) => {
                        accountMenu.drive = modelData.drive
                        accountMenu.entries = CloudAccountsView.menuEntries(modelData.drive)
                        if (accountMenu.entries.length > 0)
                            accountMenu.openAt(Kit.anchorAtPoint(cloudTile, x, y))
                    }
                }
            }
        }
    }
    QlmMenu {
        id: accountMenu
        property int drive: -1
        onFinished: (value) => CloudAccountsView.chooseMenuEntry(drive, value)
    }
}
