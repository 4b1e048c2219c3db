pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The stored searches over an empty search: pick one, remove one, or clear them all.
Rectangle {
    id: panel

    required property TrackListPageController page

    color: Theme.background

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: 44
            QlmText {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: Qlm.tr("Recent Searches")
                style: "sectionHead"
            }
            Pressable {
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: clearText.implicitWidth
                height: 32
                onTapped: panel.page.recentSearches.clear()
                QlmText { id: clearText; anchors.verticalCenter: parent.verticalCenter; text: Qlm.tr("Clear"); color: Theme.accent }
            }
        }
        Repeater {
            model: panel.page.recentSearches.entries
            delegate: Item {
                id: entry
                required property string modelData
                required property int index
                width: panel.width
                height: 50
                TapHandler { onTapped: panel.page.pickRecent(entry.modelData) }
                QlmIcon {
                    id: clock
                    anchors.left: parent.left
                    anchors.leftMargin: 19
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "assets/icons/lists/history.svg"
                    size: 16
                    color: Theme.textSecondary
                }
                QlmText {
                    anchors.left: clock.right
                    anchors.leftMargin: 19
                    anchors.right: remove.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData
                    style: "rowTitle"
                }
                Pressable {
                    id: remove
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    onTapped: panel.page.recentSearches.forget(entry.modelData)
                    QlmIcon { anchors.centerIn: parent; asset: "close"; size: 16; color: Theme.textSecondary }
                    HoverHandler { id: removeHover }
                    QlmToolTip { text: Qlm.tr("Remove"); shown: removeHover.hovered }
                }
                RowDivider { indent: 54 }
            }
        }
    }
}
