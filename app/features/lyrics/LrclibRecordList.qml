pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The versions of a lyrics search: one row per record in a card, hairlines between rows. A row
// that reacts hands its index to `chosen`.
SheetCard {
    id: list

    property var records: []
    property bool interactive: true
    signal chosen(int index)

    radius: 12
    height: rows.implicitHeight

    Column {
        id: rows
        width: list.width
        Repeater {
            model: list.records
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: rows.width

                Rectangle {
                    visible: entry.index > 0
                    x: LayoutMirroring.enabled ? 0 : 16
                    width: entry.width - 16
                    height: 0.5
                    color: Theme.hairline
                }
                LrclibRecordRow {
                    objectName: "lrclibRecordRow"
                    width: entry.width
                    record: entry.modelData
                    enabled: list.interactive
                    onTapped: list.chosen(entry.index)
                }
            }
        }
    }
}
