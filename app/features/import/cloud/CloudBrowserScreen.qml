import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The cloud browser: the folders and audio files of one signed-in drive, with crumbs of the path,
// sort and refresh, the download pill, a search field and one row per shown entry. The rules
// live in CloudBrowserController.
Rectangle {
    id: screen
    objectName: "cloudBrowser"

    property int drive

    color: Theme.background

    CloudBrowserController {
        id: browser
        drive: screen.drive
    }

    SectionToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        title: browser.title
        leading: [
            ToolbarBackButton {
                objectName: "cloudBack"
                onPressed: browser.back()
            }
        ]
        trailing: [
            HeaderButtonGroup {
                CloudSortButton {
                    objectName: "cloudSortButton"
                    sort: browser.sort
                }
                HeaderButton {
                    objectName: "cloudRefresh"
                    icon: "assets/icons/cloud/refresh.svg"
                    tooltip: Qlm.tr("Refresh")
                    active: browser.canRefresh
                    onPressed: browser.refresh()
                }
            }
        ]
    }
    CloudBreadcrumbs {
        id: crumbs
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        crumbs: browser.crumbs
        onChosen: (index) => browser.goTo(index)
    }
    Item {
        id: tools
        anchors.top: crumbs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 48

        CloudDownloadPill {
            id: pill
            objectName: "cloudDownloadPill"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            cancels: browser.pillCancels
            available: browser.pillEnabled
            onTapped: browser.tapPill()
        }
        ListSearchBar {
            objectName: "cloudSearch"
            anchors.left: pill.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            hint: Qlm.tr("Search")
            fieldFocus: false
            text: browser.query
            onTextChanged: browser.query = text
        }
    }

    Item {
        id: body
        anchors.top: tools.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right

        BusyIndicator {
            objectName: "cloudLoading"
            anchors.centerIn: parent
            visible: browser.body === CloudBrowserController.Loading
            running: visible
        }
        CloudStateMessage {
            objectName: "cloudFailure"
            visible: browser.body === CloudBrowserController.Failed
            icon: browser.offline ? "assets/icons/cloud/wifi-off.svg" : "assets/icons/cloud/cloud-off.svg"
            title: browser.failureTitle
            message: Qlm.tr("Check your connection and try again.")
            action: Qlm.tr("Try again")
            onActionChosen: browser.retry()
        }
        CloudStateMessage {
            objectName: "cloudEmpty"
            visible: browser.body === CloudBrowserController.Empty
            icon: "assets/icons/cloud/music-off.svg"
            title: Qlm.tr("No music here")
            message: Qlm.tr("Add tracks to this folder, then refresh.")
        }
        CloudStateMessage {
            objectName: "cloudNoResults"
            visible: browser.body === CloudBrowserController.NoResults
            icon: "assets/icons/lists/search.svg"
            title: Qlm.tr("No Results")
        }
        ListView {
            id: list
            objectName: "cloudRows"
            anchors.fill: parent
            visible: browser.body === CloudBrowserController.Rows
            model: browser.rows
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            footer: Item { width: 1; height: 100 }
            delegate: CloudBrowserRow {
                width: ListView.view.width
                onTapped: browser.activate(index)
            }
        }
    }
}
