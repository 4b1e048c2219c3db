import QtQuick
import Quilmera

// A transport button of the now-playing screen: dims while pressed and acts on release; Tab
// reaches it, and Enter or Space acts as a tap does.
Item {
    id: button

    property string label
    property string icon
    property real iconSize: 30
    property color iconColor: Theme.textPrimary
    default property alias face: holder.data

    signal activated()

    width: 48
    height: 48
    opacity: tap.pressed ? 0.6 : 1
    Behavior on opacity { NumberAnimation { duration: 90 } }
    Accessible.role: Accessible.Button
    Accessible.name: label
    activeFocusOnTab: true
    ActivationKeys.onActivated: button.activated()

    Item {
        id: holder
        anchors.fill: parent
        QlmIcon {
            visible: button.icon !== ""
            anchors.centerIn: parent
            asset: button.icon
            size: button.iconSize
            color: button.iconColor
        }
    }
    FocusRing {
        target: button
        cornerRadius: button.width / 2
    }
    TapHandler {
        id: tap
        onTapped: button.activated()
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    QlmToolTip { text: button.label; shown: hover.hovered }
}
