pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// A segmented selector. segments: [{value, label}], selected: the current value; `chosen` fires
// with the value of any segment clicked, the selected one included.
//   SegmentPills { segments: [{value: "day", label: Qlm.tr("Day")}, ...]; selected: page.period
//                  onChosen: (value) => page.period = value }
Rectangle {
    id: pills

    property var segments: []
    property var selected
    signal chosen(var value)

    implicitWidth: 320
    implicitHeight: 36
    radius: 20
    color: Theme.surface
    clip: true

    Row {
        anchors.fill: parent
        Repeater {
            model: pills.segments
            delegate: Pressable {
                id: segment
                required property var modelData
                readonly property bool current: modelData.value === pills.selected
                width: pills.width / Math.max(1, pills.segments.length)
                height: pills.height
                onTapped: pills.chosen(modelData.value)
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label
                Accessible.checked: current

                Rectangle {
                    width: segment.width
                    height: segment.height
                    radius: 20
                    color: segment.current ? Theme.accent : "transparent"
                    Behavior on color { ColorAnimation { duration: 200 } }
                    QlmText {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        text: segment.modelData.label
                        style: "rowDetail"
                        weight: segment.current ? 600 : 400
                        color: segment.current ? Theme.readableForeground(Theme.accent) : Theme.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        elide: Text.ElideNone
                    }
                }
            }
        }
    }
}
