import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The scrolling rows of a track list page, built lazily, with the track count as footer.
// No "ComponentBehavior: Bound" here: Qt 6.4's list view cannot create a bound footer
// ("Component is not ready"), so the count would never show.
ListView {
    id: list
    objectName: "trackList"

    required property TrackListPageController page

    model: page.model
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    cacheBuffer: 320
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    // Rows stand 64.5 apart; a row outside the viewport is brought one third down.
    function showRow(index, onlyIfHidden) {
        const top = index * 64.5
        if (onlyIfHidden && top >= contentY && top + 64.5 <= contentY + height) return
        const target = Math.max(0, Math.min(top - height / 3, contentHeight - height))
        scroller.to = target
        scroller.restart()
    }

    NumberAnimation {
        id: scroller
        target: list
        property: "contentY"
        duration: 350
        easing.type: Easing.OutCubic
    }

    delegate: TrackRow {
        width: ListView.view.width
        page: list.page
        showDivider: index < list.count - 1
        onTapped: list.page.play(index)
    }
    footer: Item {
        width: ListView.view.width
        height: 50 + pill.height + 100
        Rectangle {
            id: pill
            anchors.horizontalCenter: parent.horizontalCenter
            y: 50
            width: footerText.implicitWidth + 24
            height: footerText.implicitHeight + 12
            radius: height / 2
            color: Theme.cardBackground
            QlmText {
                id: footerText
                anchors.centerIn: parent
                text: Qlm.tr("Total Tracks: %@", [list.count])
                size: 13
                weight: 500
                color: Theme.textSecondary
            }
        }
    }
}
