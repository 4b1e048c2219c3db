pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The names of received files, newest first: at most six lines, then "+N" for the others.
Column {
    id: list

    property list<string> names
    property string more

    spacing: 4

    Repeater {
        model: list.names
        delegate: QlmText {
            required property string modelData
            width: list.width
            text: modelData
            style: "rowDetail"
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignLeft
        }
    }
    QlmText {
        visible: list.more !== ""
        width: list.width
        text: list.more
        style: "rowDetail"
    }
}
