import QtQuick
import Quilmera

// One row of a settings card: the icon on its tile, the title, and at the end either the
// `trailing` control or the value text with a chevron towards the end side. A row with a tap
// action (`onTapped`, `tappable`) reacts to a tap anywhere on it.
//   SettingsRow { icon: "assets/icons/lists/tune.svg"; title: Qlm.tr("Equalizer"); tappable: true
//                 onTapped: SettingsState.openEqualizer() }
Item {
    id: row

    property string icon
    property string title
    property string value
    property bool tappable: false
    // The shared tile of the kit in place of the accent-tinted default one.
    property bool plainTile: false
    default property alias trailing: trailingSlot.data
    signal tapped()

    implicitWidth: 320
    implicitHeight: Math.max(64, titleText.implicitHeight + 24)

    // In a card (SettingsCard), the first and the last row round their fill to its corners.
    readonly property list<Item> cardRows: parent && parent.cornerRadius !== undefined ? parent.visibleChildren : []
    readonly property bool firstInCard: cardRows.length > 0 && cardRows[0] === row
    readonly property bool lastInCard: cardRows.length > 0 && cardRows[cardRows.length - 1] === row
    readonly property real corner: firstInCard || lastInCard ? parent.cornerRadius : 0

    // The whole row answers a tap when it has an action. The trailing control lies above it, so
    // a switch keeps its own clicks.
    Pressable {
        id: press
        focusRing: false  // its own ring follows the card's corners
        width: row.width
        height: row.height
        enabled: row.tappable
        Accessible.role: row.tappable ? Accessible.Button : Accessible.StaticText
        Accessible.name: row.value === "" ? row.title : row.title + ", " + row.value
        onTapped: row.tapped()

        Item {  // pointer feedback over the whole row, rounded like its card at the card's ends
            width: row.width
            height: row.height
            clip: true
            Rectangle {
                // Reaching past the row's inner edge by a radius keeps only its outer corners round.
                y: row.lastInCard && !row.firstInCard ? -row.corner : 0
                width: row.width
                height: row.height + (row.firstInCard !== row.lastInCard ? row.corner : 0)
                radius: row.corner
                color: row.tappable && press.hovered ? Theme.hoverFill : "transparent"
            }
        }
        Rectangle {  // the keyboard focus ring
            width: row.width
            height: row.height
            color: "transparent"
            border.width: press.activeFocus ? 2 : 0
            border.color: Theme.accent
            radius: Math.max(4, row.corner)
        }
        Item {
            width: row.width
            height: row.height

            Loader {
                id: tile
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: row.plainTile ? plainTileComponent : accentTileComponent
            }
            QlmText {
                id: titleText
                anchors.left: tile.right
                anchors.leftMargin: 14
                anchors.right: end.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                style: "rowTitle"
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
            Row {
                id: end
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Item {  // the room of the trailing control
                    visible: trailingSlot.visible
                    width: trailingSlot.width
                    height: trailingSlot.height
                }
                QlmText {
                    visible: !trailingSlot.visible && row.value !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, row.width * 0.4)
                    text: row.value
                    style: "body"
                    color: Theme.textSecondary
                }
                QlmIcon {
                    visible: !trailingSlot.visible && row.tappable
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "chevron-right"
                    size: 16
                    color: Theme.textSecondary
                    mirror: L10n.isRtl
                }
            }
        }
    }
    Item {
        id: trailingSlot
        visible: children.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }

    Component {
        id: accentTileComponent
        Rectangle {
            width: 34
            height: 34
            radius: 9
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
            QlmIcon {
                anchors.centerIn: parent
                asset: row.icon
                size: 19
                color: Theme.accent
            }
        }
    }
    Component {
        id: plainTileComponent
        IconTile { icon: row.icon }
    }
}
