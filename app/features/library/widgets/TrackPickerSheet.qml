import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// Chooses library tracks from one searchable list (TrackPickerModel holds the rules). Set
// `preselected` and open() it; `picked` fires with the chosen ids in list order when "Done" is
// pressed; Cancel, Escape or a click beside it give nothing.
//   TrackPickerSheet { id: picker; onPicked: (ids) => screen.send(ids) }   picker.open()
QlmSheet {
    id: sheet
    objectName: "trackPickerSheet"

    property var preselected: []
    signal picked(var trackIds)

    onAboutToShow: {
        choices.open(sheet.preselected)
        search.text = ""
    }
    onFinished: (value) => { if (value !== undefined) sheet.picked(value) }

    TrackPickerModel { id: choices }

    component TextAction: Pressable {
        id: action
        property string label
        implicitWidth: actionText.implicitWidth + 16
        implicitHeight: 36
        Accessible.role: Accessible.Button
        Accessible.name: label
        QlmText {
            id: actionText
            anchors.centerIn: parent
            text: action.label
            size: 15
            color: Theme.accent
        }
    }

    Item {
        width: sheet.width
        height: 600

        Item {
            id: header
            width: parent.width
            height: 52
            TextAction {
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                label: Qlm.tr("Cancel")
                onTapped: sheet.dismiss()
            }
            QlmText {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 180)
                text: Qlm.tr("Select Tracks")
                size: 17
                weight: 500
                horizontalAlignment: Text.AlignHCenter
            }
        }
        Rectangle {
            id: searchBox
            anchors.top: header.bottom
            x: 16
            width: parent.width - 32
            height: 40
            radius: 10
            color: Theme.sheetFill
            QlmIcon {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                asset: "assets/icons/lists/search.svg"
                size: 16
                color: Theme.textSecondary
            }
            TextInput {
                id: search
                objectName: "trackPickerSearch"
                anchors.left: searchIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.textPrimary
                selectionColor: Theme.accent
                font.family: Theme.fontFamily
                font.pixelSize: 15 * (TextScale.override > 0 ? TextScale.override : Theme.textScale)
                clip: true
                focus: true
                onTextChanged: choices.search = text
                Accessible.name: Qlm.tr("Search")
            }
            QlmText {
                anchors.fill: search
                verticalAlignment: Text.AlignVCenter
                visible: search.text === ""
                text: Qlm.tr("Search")
                size: 15
                color: Theme.textSecondary
            }
        }
        Item {
            id: selectRow
            anchors.top: searchBox.bottom
            x: 16
            width: parent.width - 32
            height: 40
            TextAction {
                objectName: "trackPickerSelectAll"
                anchors.left: parent.left
                anchors.leftMargin: -8
                anchors.verticalCenter: parent.verticalCenter
                label: choices.selectAllLabel
                enabled: choices.count > 0
                opacity: enabled ? 1 : 0.4
                onTapped: choices.toggleAllVisible()
            }
            QlmText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: choices.selectedText
                size: 12
                color: Theme.textSecondary
            }
        }
        Rectangle {
            anchors.top: selectRow.bottom
            anchors.bottom: done.top
            anchors.bottomMargin: 12
            x: 16
            width: parent.width - 32
            radius: 12
            color: Theme.sheetCard
            border.width: 0.5
            border.color: Theme.hairline
            clip: true

            ListView {
                id: rows
                anchors.fill: parent
                model: choices
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: Pressable {
                    id: row
                    required property int index
                    required property string title
                    required property string artist
                    required property bool selected
                    width: rows.width
                    height: 52
                    onTapped: choices.toggle(index)
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: title
                    Accessible.checked: selected

                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        spacing: 12
                        QlmIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            asset: row.selected ? "check-circle" : "circle"
                            size: 22
                            color: row.selected ? Theme.accent : Theme.textTertiary
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 34
                            QlmText { width: parent.width; text: row.title; size: 15 }
                            QlmText { width: parent.width; text: row.artist; size: 12; color: Theme.textSecondary }
                        }
                    }
                }
            }
            QlmText {
                anchors.centerIn: parent
                visible: choices.count === 0
                text: Qlm.tr("No Tracks")
                size: 12
                color: Theme.textSecondary
            }
        }
        Pressable {
            id: done
            objectName: "trackPickerDone"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            x: 16
            width: parent.width - 32
            height: 48
            enabled: choices.hasSelection
            onTapped: sheet.done(choices.result())
            Accessible.role: Accessible.Button
            Accessible.name: Qlm.tr("Done")
            Rectangle {
                width: done.width
                height: done.height
                radius: height / 2
                color: Theme.accent
                opacity: done.enabled ? 1 : 0.4
                QlmText {
                    anchors.centerIn: parent
                    text: Qlm.tr("Done")
                    size: 16
                    weight: 600
                    color: Theme.readableForeground(Theme.accent)
                }
            }
        }
    }
}
