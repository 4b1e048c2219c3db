import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The edit sheet's title row: Cancel at the start (also while saving), the title "Edit" in the
// middle, and Done at the end, which a small progress ring replaces while the save runs.
Item {
    id: header

    property bool saving: false
    signal saveTapped()

    implicitHeight: 44

    EditSheetButton {
        objectName: "editCancelButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        icon: "close"
        tooltip: Qlm.tr("Cancel")
        onTapped: Kit.closeEnclosingRoute(header)
    }
    QlmText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, header.width - 96)
        horizontalAlignment: Text.AlignHCenter
        text: Qlm.tr("Edit")
        style: "sheetTitle"
        Accessible.role: Accessible.Heading
    }
    EditSheetButton {
        objectName: "editDoneButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: !header.saving
        icon: "check"
        accent: true
        tooltip: Qlm.tr("Done")
        onTapped: header.saveTapped()
    }
    BusyIndicator {
        objectName: "editSavingIndicator"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        visible: header.saving
        running: header.saving
    }
}
