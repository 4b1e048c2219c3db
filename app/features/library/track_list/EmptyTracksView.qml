pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// What an empty track list shows: a note that there are no tracks yet and the way to import.
// A tap anywhere opens the Import section.
Item {
    id: view

    readonly property list<string> pieces: Qlm.tr("You have no * tracks yet.").split("*")

    TapHandler { onTapped: Library.openImport() }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -40
        width: Math.min(parent.width - 48, 420)
        spacing: 4

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            Repeater {
                model: view.pieces.length * 2 - 1
                delegate: Item {
                    required property int index
                    width: index % 2 === 0 ? piece.implicitWidth : 20
                    height: piece.implicitHeight
                    QlmText {
                        id: piece
                        visible: parent.index % 2 === 0
                        text: view.pieces[Math.floor(parent.index / 2)].trim()
                        style: "rowTitle"
                    }
                    QlmIcon {
                        visible: parent.index % 2 === 1
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "assets/icons/track_note.png"
                        size: 20
                        color: Theme.accent
                    }
                }
            }
        }
        QlmText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Qlm.tr("Tap the Add Tracks button to import.")
            style: "rowTitle"
            lineHeight: 1.4
        }
    }
    PrimaryButton {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 30
        label: Qlm.tr("Add Tracks")
        onTapped: Library.openImport()
    }
}
