import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The phone-share screen of the Import section, the older way of moving tracks: the form that
// chooses the phone, the direction and the tracks, then one card per phase of the run. Its going
// cancels the run (PhoneShareScreenState).
Rectangle {
    id: screen
    objectName: "phoneShareScreen"
    color: Theme.background

    PhoneShareScreenState { id: shareState }

    SectionToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Qlm.tr("Android iOS file share")
        leading: [
            ToolbarBackButton { objectName: "phoneShareBack"; onPressed: shareState.close() }
        ]
    }
    Flickable {
        id: scroller
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 90
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            width: Math.min(560, scroller.width - 32)
            x: (scroller.width - width) / 2
            topPadding: 24
            spacing: 12

            ShareForm {
                width: parent.width
                visible: shareState.view.content === "form"
                share: shareState
                onPickTracks: shareState.pickTracks()
            }
            ShareRunCards {
                width: parent.width
                visible: shareState.view.content !== "form"
                share: shareState
            }
        }
    }
}
