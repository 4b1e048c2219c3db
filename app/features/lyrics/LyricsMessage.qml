import QtQuick
import Quilmera

// A message view of the lyrics panel: an icon in the accent colour, a title, the buttons in
// centred rows that wrap, and an optional footnote; centred, and scrolling when the panel is too
// small for it.
Flickable {
    id: message

    property string icon
    property string title
    property string footnote
    default property alias buttons: buttonFlow.data

    contentHeight: Math.max(height, block.implicitHeight + 48)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: block
        width: Math.min(message.width - 48, 420)
        x: (message.width - width) / 2
        y: Math.max(24, (message.height - implicitHeight) / 2)
        spacing: 14

        QlmIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            asset: message.icon
            size: 40
            color: Theme.accent
        }
        QlmText {
            objectName: "lyricsMessageTitle"
            width: parent.width
            text: message.title
            style: "sectionTitle"
            weight: 600
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        CenteredFlow {
            id: buttonFlow
            width: parent.width
            spacing: 10
            mirrored: LayoutMirroring.enabled
        }
        QlmText {
            visible: message.footnote !== ""
            width: parent.width
            text: message.footnote
            style: "rowSubtitle"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
