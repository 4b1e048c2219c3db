pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The sleep-timer sheet: the running timer with its countdown and Stop Timer, six quick lengths,
// and a custom length on two wheels. Starting or stopping closes the sheet; Cancel (or a tap
// outside) leaves the timer as it is. Each opening starts with the custom section closed at 0 h 10 min.
//   SleepTimerSheet { id: sleepSheet }   sleepSheet.open()
QlmSheet {
    id: sheet
    objectName: "sleepTimerSheet"

    property bool customOpen: false
    readonly property SleepCustomLength customLength: SleepCustomLength {}
    readonly property SleepTimerController timer: Player.sleepTimer

    function startMinutes(total) {
        timer.startMinutes(total)
        sheet.dismiss()
    }

    onAboutToShow: {
        customOpen = false
        customLength.reset()
        choices.model = Player.sleepChoices()
        hourWheel.reset(customLength.hours)
        minuteWheel.reset(customLength.minutes)
    }

    Column {
        id: column
        x: 16
        width: sheet.width - 32
        topPadding: 32
        bottomPadding: 24

        Column {
            x: 8
            width: column.width - 16
            bottomPadding: 4
            spacing: 6
            QlmText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Qlm.tr("Sleep Timer")
                style: "sheetTitle"
            }
            QlmText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Qlm.tr("Set the time and the player will turn off automatically")
                style: "caption"
            }
        }
        Item {  // the running timer; grows and shrinks from the top
            width: column.width
            height: sheet.timer.running ? runningCard.height + 16 : 0
            clip: true
            Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

            SheetCard {
                id: runningCard
                y: 16
                width: parent.width
                height: Math.max(stop.height, 34) + 24
                radius: 16
                Row {
                    x: 16
                    width: parent.width - 32
                    height: parent.height
                    spacing: 14
                    IconTile { anchors.verticalCenter: parent.verticalCenter; icon: "assets/icons/lists/bedtime.svg" }
                    QlmText {
                        objectName: "sheetCountdown"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 48 - stop.width - 14
                        LayoutMirroring.enabled: false
                        text: sheet.timer.countdown
                        size: 24
                        weight: 500
                        color: Theme.textPrimary
                    }
                    Pressable {
                        id: stop
                        objectName: "stopSleepTimer"
                        anchors.verticalCenter: parent.verticalCenter
                        width: stopText.implicitWidth + 32
                        height: Math.max(36, stopText.implicitHeight + 12)
                        Accessible.role: Accessible.Button
                        Accessible.name: stopText.text
                        onTapped: {
                            sheet.timer.cancel()
                            sheet.dismiss()
                        }
                        Rectangle {
                            width: stop.width
                            height: stop.height
                            radius: 18
                            color: Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.12)
                            QlmText {
                                id: stopText
                                anchors.centerIn: parent
                                text: Qlm.tr("Stop Timer")
                                style: "chip"
                                color: Theme.danger
                            }
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 16 }
        SheetCard {
            width: column.width
            radius: 16
            padding: 12
            Flow {
                id: quick
                width: parent.width
                spacing: 10
                Repeater {
                    id: choices
                    SleepQuickChip {
                        width: (quick.width - 20) / 3
                        onTapped: sheet.startMinutes(modelData.minutes)
                    }
                }
            }
        }
        Item { width: 1; height: 16 }
        SheetCard {
            width: column.width
            radius: 16
            Column {
                width: parent.width
                Pressable {
                    id: customHeader
                    objectName: "customSleepHeader"
                    width: parent.width
                    height: Math.max(56, customTitle.implicitHeight + 16)
                    Accessible.role: Accessible.Button
                    Accessible.name: customTitle.text
                    onTapped: sheet.customOpen = !sheet.customOpen
                    Row {
                        x: 16
                        width: customHeader.width - 32
                        height: customHeader.height
                        spacing: 14
                        IconTile { anchors.verticalCenter: parent.verticalCenter; icon: "assets/icons/lists/clock.svg" }
                        QlmText {
                            id: customTitle
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 48 - 20 - 28
                            text: Qlm.tr("Custom")
                            style: "rowTitle"
                        }
                        QlmIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            asset: "assets/icons/chevron-right.svg"
                            size: 20
                            color: Theme.textSecondary
                            rotation: sheet.customOpen ? 270 : 90
                            Behavior on rotation { NumberAnimation { duration: 300 } }
                        }
                    }
                }
                Item {  // the custom section; grows and shrinks from the top
                    objectName: "customSleepSection"
                    width: parent.width
                    height: sheet.customOpen ? custom.implicitHeight : 0
                    clip: true
                    Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                    Column {
                        id: custom
                        x: 16
                        width: parent.width - 32
                        bottomPadding: 16
                        spacing: 12
                        Row {
                            width: custom.width
                            spacing: 12
                            SleepWheel {
                                id: hourWheel
                                objectName: "hourWheel"
                                width: (custom.width - 12) / 2
                                label: Qlm.tr("Hours")
                                count: sheet.customLength.hourCount
                                onPicked: (value) => sheet.customLength.hours = value
                            }
                            SleepWheel {
                                id: minuteWheel
                                objectName: "minuteWheel"
                                width: (custom.width - 12) / 2
                                label: Qlm.tr("Minutes")
                                count: sheet.customLength.minuteCount
                                onPicked: (value) => sheet.customLength.minutes = value
                            }
                        }
                        SleepStartButton {
                            objectName: "startSleepTimer"
                            width: custom.width
                            enabled: sheet.customLength.canStart
                            onTapped: sheet.startMinutes(sheet.customLength.totalMinutes)
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 16 }
        SheetCancelButton { width: column.width }
    }
}
