import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Quilmera

// One entry of the cloud browser: a folder or note badge, the name on up to two lines, the
// subtitle and the trailing mark the model names (chevron, spinner, progress ring, retry, check,
// download arrow). A hairline separates it from the row above.
Pressable {
    id: row
    objectName: "cloudRow"

    required property int index
    required property string name
    required property bool isFolder
    required property string mark
    required property real progress
    required property string subtitle
    required property bool warning

    readonly property color warningColor: "#FF9500"

    implicitHeight: Math.max(64, texts.implicitHeight + 20)

    Rectangle {
        width: row.width
        height: row.height
        color: row.hovered ? Theme.hoverFill : "transparent"

        Rectangle {  // the divider above every row but the first
            visible: row.index > 0
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 70
            height: 0.5
            antialiasing: true
            color: Theme.separator
        }
        Rectangle {
            id: badge
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 10
            color: Theme.accentTint
            QlmIcon {
                anchors.centerIn: parent
                asset: row.isFolder ? "assets/icons/lists/folder.svg" : "music-note"
                size: 20
                color: Theme.accent
            }
        }
        Column {
            id: texts
            anchors.left: badge.right
            anchors.leftMargin: 14
            anchors.right: trailing.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            LibraryText {
                width: parent.width
                style: "rowTitle"
                source: row.name
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
            QlmText {
                width: parent.width
                style: "rowSubtitle"
                horizontalAlignment: Text.AlignLeft
                text: row.subtitle
                color: row.warning ? row.warningColor : Theme.textSecondary
                maximumLineCount: 1
            }
        }
        Item {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24

            QlmIcon {
                anchors.centerIn: parent
                visible: row.mark === "chevron" || row.mark === "retry" || row.mark === "check"
                         || row.mark === "download"
                asset: row.mark === "chevron" ? "chevron-right"
                     : row.mark === "retry" ? "assets/icons/cloud/replay.svg"
                     : row.mark === "check" ? "check"
                     : "assets/icons/lists/download.svg"
                mirror: row.mark === "chevron" && L10n.isRtl
                size: row.mark === "chevron" ? 18 : 20
                color: row.warning ? row.warningColor : row.mark === "chevron" ? Theme.textTertiary : Theme.accent
            }
            // The spinner and the progress ring are made only for the rows that show them.
            Loader {
                anchors.fill: parent
                active: row.mark === "spinner"
                sourceComponent: BusyIndicator { running: true }
            }
            Loader {
                anchors.fill: parent
                active: row.mark === "progress"
                sourceComponent: Shape {
                    antialiasing: true
                    layer.enabled: true
                    layer.samples: 4
                    ShapePath {
                        fillColor: "transparent"
                        strokeColor: Theme.trackInactive
                        strokeWidth: 2.5
                        PathAngleArc { centerX: 12; centerY: 12; radiusX: 10; radiusY: 10; startAngle: 0; sweepAngle: 360 }
                    }
                    ShapePath {
                        fillColor: "transparent"
                        strokeColor: Theme.accent
                        strokeWidth: 2.5
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 12; centerY: 12; radiusX: 10; radiusY: 10
                            startAngle: -90
                            sweepAngle: 360 * Math.max(0, row.progress)
                        }
                    }
                }
            }
        }
    }
}
