import QtQuick
import Quilmera

// The cover of the edit sheet with the camera badge and "Change Track Image" under it, all one
// tap target: the chosen image once there is one, else the track's own artwork (or the
// placeholder). A chosen file that cannot be decoded shows the placeholder.
Pressable {
    id: cover
    objectName: "editCoverButton"

    property string artworkId
    property url chosenCover

    readonly property bool hasChoice: chosenCover.toString() !== ""

    implicitWidth: Math.max(120, caption.implicitWidth)
    implicitHeight: 120 + 8 + caption.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: caption.text

    Item {
        id: square
        x: (cover.width - 120) / 2
        width: 120
        height: 120

        TrackArtwork {
            visible: !cover.hasChoice
            artworkId: cover.artworkId
            size: 120
            radius: 12
        }
        Item {
            anchors.fill: parent
            visible: cover.hasChoice
            DefaultArt {
                size: 120
                visible: chosen.status !== Image.Ready
            }
            Image {
                id: chosen
                objectName: "editChosenCover"
                anchors.fill: parent
                source: cover.chosenCover
                sourceSize.width: 240
                sourceSize.height: 240
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                cache: false
                smooth: true
            }
            RoundedCornerMask {
                anchors.fill: parent
                radius: 12
                color: Theme.sheet
            }
        }
        Rectangle {  // the camera badge on the lower corner at the end side
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: -6
            anchors.bottomMargin: -6
            width: 32
            height: 32
            radius: 16
            color: Theme.accent
            border.width: 2
            border.color: Theme.sheet
            QlmIcon {
                anchors.centerIn: parent
                asset: "camera"
                size: 16
                color: Theme.readableForeground(Theme.accent)
            }
        }
    }
    QlmText {
        id: caption
        anchors.horizontalCenter: parent.horizontalCenter
        y: 128
        text: Qlm.tr("Change Track Image")
        style: "chip"
        color: Theme.accent
    }
}
