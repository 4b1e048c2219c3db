import QtQuick
import Quilmera

// One source of music on the Import screen: an icon badge, a title and a subtitle, then a chevron
// when a tap does something. A signed-in cloud drive shows a green dot before its account and a
// "Sign Out" pill in place of the chevron. The tile highlights under the pointer.
Item {
    id: tile

    property string icon   // a built-in icon, tinted
    property string logo   // or a drive's logo picture
    property string title
    property string subtitle
    property bool actionable: false
    property bool connected: false

    signal chosen()
    signal signOutChosen()
    signal secondaryClicked(real x, real y)

    implicitHeight: 72
    Accessible.role: Accessible.Button
    Accessible.name: title

    Pressable {
        id: press
        anchors.fill: parent
        enabled: tile.actionable
        onTapped: tile.chosen()

        Rectangle {
            width: tile.width
            height: tile.height
            radius: 16
            color: press.hovered ? Theme.hoverFill : Theme.cardBackground
            border.width: press.activeFocus ? 2 : 0
            border.color: Theme.accent

            Rectangle {
                id: badge
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                radius: 11
                color: tile.logo !== "" ? Theme.raisedBackground : Theme.accentTint
                QlmIcon {
                    anchors.centerIn: parent
                    visible: tile.logo === ""
                    asset: tile.icon
                    size: 22
                    color: Theme.accent
                }
                Image {
                    anchors.centerIn: parent
                    visible: tile.logo !== ""
                    width: 30
                    height: 30
                    sourceSize.width: 60
                    sourceSize.height: 60
                    source: tile.logo === "" ? "" : "qrc:/Quilmera/" + tile.logo
                }
            }
            Column {
                anchors.left: badge.right
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 14 + end.width + 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                // Aligned to the start side, also for a Latin name in Arabic.
                QlmText {
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: tile.title
                    style: "title"
                }
                Row {
                    width: parent.width
                    spacing: 6
                    Rectangle {
                        id: dot
                        visible: tile.connected
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        color: "#34C759"
                    }
                    QlmText {
                        width: parent.width - (dot.visible ? dot.width + parent.spacing : 0)
                        horizontalAlignment: Text.AlignLeft
                        text: tile.subtitle
                        style: "rowDetail"
                    }
                }
            }
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => tile.secondaryClicked(point.position.x, point.position.y)
    }
    Item {
        id: end
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: tile.connected ? pill.width : (tile.actionable ? 18 : 0)
        height: 30

        QlmIcon {
            anchors.centerIn: parent
            visible: tile.actionable && !tile.connected
            asset: "chevron-right"
            size: 18
            color: Theme.textTertiary
            mirror: L10n.isRtl
        }
        Pressable {
            id: pill
            objectName: "signOutPill"
            anchors.verticalCenter: parent.verticalCenter
            visible: tile.connected
            width: pillText.implicitWidth + 24
            height: 30
            onTapped: tile.signOutChosen()
            Rectangle {
                width: pill.width
                height: pill.height
                radius: height / 2
                color: Theme.controlFill
                QlmText {
                    id: pillText
                    anchors.centerIn: parent
                    text: Qlm.tr("Sign Out")
                    style: "listHeader"
                    color: Theme.textPrimary
                }
            }
        }
    }
}
