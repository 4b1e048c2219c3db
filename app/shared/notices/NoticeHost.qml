import QtQuick
import QtQuick.Templates as T
import Quilmera

// Shows the notices of the Notices service above everything of the window, dialogs and sheets
// included. Place one in the main window. Never takes input: clicks reach what lies beneath.
Item {
    id: host

    property string text
    property string iconSource
    property real life: 0

    visible: life > 0 && life < 1

    Component.onCompleted: Notices.attachHost(host)

    Connections {
        target: Notices
        function onNoticeShown(text, iconSource) {
            lifeAnimation.stop()
            host.text = text
            host.iconSource = iconSource
            host.life = 0.0001
            lifeAnimation.start()
        }
    }

    NumberAnimation {
        id: lifeAnimation
        target: host
        property: "life"
        from: 0.0001
        to: 1
        duration: 1500
    }

    Item {
        // The window's overlay exists only once the root is in its window (the view builds the
        // root first), so the layer moves there when the window is known.
        parent: host.Window.window ? T.Overlay.overlay : host
        anchors.fill: parent
        z: 10000
        visible: host.visible
        opacity: host.life < 0.1 ? host.life / 0.1 : host.life > 0.85 ? Math.max(0, (1 - host.life) / 0.15) : 1

        Rectangle {
            id: box
            anchors.centerIn: parent
            width: Math.min(300, Math.max(120, label.implicitWidth + 40))
            height: column.height + 28
            radius: 14
            color: Theme.noticeBackground

            Column {
                id: column
                anchors.centerIn: parent
                width: box.width - 40
                spacing: 8

                QlmIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: host.iconSource !== ""
                    asset: host.iconSource
                    size: 30
                    color: Theme.noticeText
                }
                QlmText {
                    id: label
                    width: Math.min(implicitWidth, parent.width)
                    anchors.horizontalCenter: parent.horizontalCenter
                    style: "chip"
                    text: host.text
                    color: Theme.noticeText
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }
}
