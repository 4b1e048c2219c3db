import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The phone-link screen of the Import section: the invitation's QR code while the desktop waits,
// then the connected phone with what moves each way, or why the link failed. Showing it starts a
// new link; its going stops that link (PhoneLinkScreenState).
Rectangle {
    id: screen
    objectName: "phoneLinkScreen"
    color: Theme.background

    PhoneLinkScreenState { id: linkState }

    SectionToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        title: linkState.view.title
        leading: [
            ToolbarBackButton { objectName: "phoneLinkBack"; onPressed: linkState.close() }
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

            LinkWaitingContent {
                width: parent.width
                visible: linkState.view.content === "waiting"
                link: linkState
                onOlderWay: linkState.useOlderWay()
            }
            LinkConnectedContent {
                width: parent.width
                visible: linkState.view.content === "connected"
                link: linkState
                onPickTracks: linkState.pickTracks()
            }
            LinkFailureCard {
                width: parent.width
                visible: linkState.view.content === "failed"
                text: linkState.view.failureText
                onRetry: linkState.retry()
            }
        }
    }
}
