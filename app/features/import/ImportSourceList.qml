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
        active: ScanStatus.scanning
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
                model: CloudAccountsView
                delegate: ImportSourceTile {
                    id: cloudTile
                    required property int drive
                    required property string name
                    required property bool signedIn
                    required logo
                    required subtitle
                    objectName: "cloudTile_" + name
                    width: tiles.width
                    title: name
                    actionable: true
                    connected: signedIn
                    onChosen: CloudAccountsView.open(drive, sources)
                    onSignOutChosen: CloudAccountsView.signOut(drive)
                    onSecondaryClicked: (x, y) => {
                        accountMenu.drive = drive
                        accountMenu.entries = CloudAccountsView.menuEntries(drive)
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
