pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// A choice of the phone-share form: segments side by side, each an icon before its label, the
// chosen one filled with the accent. options: [{value, label, icon}]; `chosen` fires with the
// value of the segment clicked.
//   ShareChoice { options: [{ value: false, label: "Android", icon: "assets/icons/phone/android.svg" }, ...]
//                 selected: share.iphone; onChosen: (value) => share.choosePeer(value) }
Rectangle {
    id: choice

    property var options: []
    property var selected
    signal chosen(var value)

    implicitHeight: 36
    radius: height / 2
    color: Theme.surface

    Row {
        anchors.fill: parent
        Repeater {
            model: choice.options
            delegate: Pressable {
                id: option
                required property var modelData
                readonly property bool current: modelData.value === choice.selected
                readonly property color ink: current ? Theme.readableForeground(Theme.accent) : Theme.textPrimary
                width: choice.width / Math.max(1, choice.options.length)
                height: choice.height
                onTapped: choice.chosen(modelData.value)
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label
                Accessible.checked: current

                Rectangle {
                    width: option.width
                    height: option.height
                    radius: height / 2
                    color: option.current ? Theme.accent : "transparent"
                    Behavior on color { ColorAnimation { duration: 200 } }
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        QlmIcon {
                            objectName: "shareChoiceIcon"
                            anchors.verticalCenter: parent.verticalCenter
                            asset: option.modelData.icon
                            size: 16
                            color: option.ink
                        }
                        QlmText {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, option.width - 34)
                            text: option.modelData.label
                            style: "rowDetail"
                            weight: option.current ? 600 : 400
                            color: option.ink
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
