import QtQuick
import Quilmera

// The header of the lyrics sheets: the title in the middle, "Cancel" at the leading edge (it runs
// `cancelled`, or closes the sheet when nothing handles it) and an optional action at the end.
Item {
    id: header

    property string title
    property bool cancelCloses: true
    default property alias action: trailing.data

    signal cancelled()

    implicitHeight: 52

    QlmText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, header.width - 180)
        text: header.title
        style: "title"
        weight: 600
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.Heading
    }
    LyricsTextButton {
        objectName: "lyricsSheetCancel"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        label: Qlm.tr("Cancel")
        onTapped: header.cancelCloses ? Kit.closeEnclosingRoute(header) : header.cancelled()
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
