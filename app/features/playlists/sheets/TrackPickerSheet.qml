pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The track picker: Cancel and the title, the search, Select All with the count, the tracks with
// their marks, and Done. Its rules live in `state` (TrackPickerState).
QlmSheet {
    id: sheet
    objectName: "trackPickerSheet"

    property TrackPickerState state

    maxWidth: 560
    onFinished: {
        if (state) state.cancel()
        destroy()
    }
    Connections {
        target: sheet.state
        function onClosed() { if (sheet.opened) sheet.dismiss() }
    }

    Item {
        id: content
        width: sheet.width
        height: 600

        Item {
            id: header
            width: parent.width
            height: 52
            QlmText {
                anchors.centerIn: parent
                text: Qlm.tr("Select Tracks")
                style: "title"
            }
            Pressable {
                objectName: "pickerCancel"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: cancelText.implicitWidth + 8
                height: 36
                Accessible.role: Accessible.Button
                Accessible.name: cancelText.text
                onTapped: sheet.state.cancel()
                QlmText { id: cancelText; anchors.centerIn: parent; text: Qlm.tr("Cancel"); color: Theme.accent; style: "rowTitle" }
            }
        }
        SearchCapsule {
            id: search
            anchors.top: header.bottom
            x: 16
            width: parent.width - 32
            onTextChanged: sheet.state.search = text
        }
        Item {
            id: tools
            anchors.top: search.bottom
            anchors.topMargin: 6
            x: 16
            width: parent.width - 32
            height: 36
            Pressable {
                objectName: "pickerSelectAll"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                enabled: sheet.state !== null && sheet.state.visibleCount > 0
                opacity: enabled ? 1 : 0.4
                width: selectText.implicitWidth + 8
                height: 32
                Accessible.role: Accessible.Button
                Accessible.name: selectText.text
                onTapped: sheet.state.toggleAll()
                QlmText {
                    id: selectText
                    anchors.centerIn: parent
                    text: sheet.state && sheet.state.allVisibleSelected ? Qlm.tr("Deselect All") : Qlm.tr("Select All")
                    color: Theme.accent
                    style: "body"
                }
            }
            QlmText {
                objectName: "pickerCount"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: Qlm.tr("%@ selected", [sheet.state ? sheet.state.selectedCount : 0])
                style: "rowSubtitle"
            }
        }
        Rectangle {  // a sheet card whose height the sheet gives, not its rows
            anchors.top: tools.bottom
            anchors.topMargin: 4
            anchors.bottom: done.top
            anchors.bottomMargin: 12
            x: 16
            width: parent.width - 32
            radius: 16
            color: Theme.sheetCard
            border.width: 0.5
            border.color: Theme.hairline
            ListView {
                id: list
                objectName: "pickerList"
                width: parent.width
                height: parent.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: sheet.state
                ScrollBar.vertical: ListScrollBar {}
                delegate: Pressable {
                    id: choice
                    required property int index
                    required property string title
                    required property string artist
                    required property bool selected
                    width: ListView.view.width
                    height: 56
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: title
                    Accessible.checked: selected
                    onTapped: sheet.state.toggle(index)
                    Row {
                        x: 12
                        width: parent.width - 24
                        height: parent.height
                        spacing: 12
                        QlmIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            asset: choice.selected ? "check-circle" : "circle"
                            size: 22
                            color: choice.selected ? Theme.accent : Theme.textTertiary
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 34
                            LibraryText { width: parent.width; source: choice.title; style: "body" }
                            LibraryText {
                                width: parent.width
                                source: choice.artist
                                style: "rowSubtitle"
                            }
                        }
                    }
                }
            }
            QlmText {
                anchors.centerIn: parent
                visible: list.count === 0
                text: Qlm.tr("No Tracks")
                style: "rowSubtitle"
            }
        }
        Pressable {
            id: done
            objectName: "pickerDone"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            x: 16
            width: parent.width - 32
            height: 48
            enabled: sheet.state !== null && sheet.state.selectedCount > 0
            Accessible.role: Accessible.Button
            Accessible.name: doneText.text
            onTapped: sheet.state.done()
            Rectangle {
                width: done.width
                height: done.height
                radius: 24
                color: Theme.accent
                opacity: done.enabled ? 1 : 0.4
            }
            QlmText { id: doneText; anchors.centerIn: parent; text: Qlm.tr("Done"); style: "button"; weight: 600; color: Theme.readableOnAccent }
        }
    }
}
