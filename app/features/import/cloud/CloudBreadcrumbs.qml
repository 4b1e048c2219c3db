pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The browser's path as one line of folder names from the drive's root, separated by chevrons,
// scrolled to its end so that the folder on screen shows (in a right-to-left language the crumbs
// start at the right and the end is at the left). Every crumb but the last goes to its folder.
Flickable {
    id: bar

    property list<string> crumbs
    signal chosen(int index)

    implicitHeight: 36
    contentWidth: row.width + 32
    contentHeight: height
    clip: true
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    onContentWidthChanged: showEnd()
    onWidthChanged: showEnd()

    function showEnd() { contentX = L10n.isRtl ? 0 : Math.max(0, contentWidth - width) }

    Row {
        id: row
        x: L10n.isRtl ? Math.max(16, bar.width - width - 16) : 16
        height: bar.height
        spacing: 4
        Repeater {
            model: bar.crumbs
            delegate: Row {
                id: crumb
                required property string modelData
                required property int index
                readonly property bool last: index === bar.crumbs.length - 1
                height: bar.height
                spacing: 4
                QlmIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: crumb.index > 0
                    asset: "chevron-right"
                    size: 14
                    color: Theme.textTertiary
                    mirror: L10n.isRtl
                }
                Pressable {
                    objectName: "crumb" + crumb.index
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !crumb.last
                    width: label.implicitWidth
                    height: bar.height
                    onTapped: bar.chosen(crumb.index)
                    QlmText {
                        id: label
                        anchors.verticalCenter: parent.verticalCenter
                        text: crumb.modelData
                        style: "rowDetail"
                        weight: crumb.last ? 500 : 400
                        color: crumb.last ? Theme.textPrimary : Theme.accent
                        elide: Text.ElideNone
                    }
                }
            }
        }
    }
}
