pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The listening statistics: the period pills, the chart of the chosen metric and the four tiles,
// which also choose the charted metric. Rules live in StatisticsState, made anew with the screen.
Flickable {
    id: page
    objectName: "statisticsScreen"

    contentHeight: column.implicitHeight + 120
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ListScrollBar {}

    StatisticsState { id: stats }

    Column {
        id: column
        width: Math.min(560, page.width - 32)
        x: (page.width - width) / 2
        topPadding: 8
        spacing: 16

        SegmentPills {
            objectName: "periodPills"
            width: column.width
            segments: [{value: 0, label: "24 " + Qlm.tr("hour")}, {value: 1, label: "7 " + Qlm.tr("days")},
                       {value: 2, label: "30 " + Qlm.tr("days")}, {value: 3, label: "12 " + Qlm.tr("months")}]
            selected: stats.period
            onChosen: (value) => stats.period = value
        }
        Rectangle {
            width: column.width
            height: width / 2
            radius: 16
            color: Theme.surface
            StatsChart {
                objectName: "statsChart"
                x: 12
                y: 12
                width: parent.width - 24
                height: parent.height - 24
                series: stats.series
                labels: stats.labels
                unit: stats.unit
                lineColor: Theme.accent
                textColor: Theme.textSecondary
                gridColor: Qt.rgba(Theme.divider.r, Theme.divider.g, Theme.divider.b, Theme.divider.a * 0.5)
                textScale: Theme.textScale
                fontFamily: Theme.fontFamily
                LayoutMirroring.enabled: false
            }
        }
        Row {
            spacing: 12
            StatTile {
                width: (column.width - 12) / 2
                label: Qlm.tr("Import")
                picture: "assets/icons/stat_import.png"
                value: stats.importedText
                selected: stats.metric === 0
                onTapped: stats.metric = 0
            }
            StatTile {
                width: (column.width - 12) / 2
                label: Qlm.tr("Remove")
                picture: "assets/icons/stat_remove.png"
                value: stats.removedText
                selected: stats.metric === 1
                onTapped: stats.metric = 1
            }
        }
        Row {
            spacing: 12
            StatTile {
                width: (column.width - 12) / 2
                label: Qlm.tr("Avg Duration")
                picture: "assets/icons/stat_avg.png"
                value: stats.averageText
                selected: stats.metric === 2
                onTapped: stats.metric = 2
            }
            StatTile {
                width: (column.width - 12) / 2
                label: Qlm.tr("Total Duration")
                picture: "assets/icons/stat_total.png"
                value: stats.totalText
                selected: stats.metric === 3
                onTapped: stats.metric = 3
            }
        }
    }
}
