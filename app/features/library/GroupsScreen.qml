import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The Albums, Artists and Genres sections: a segment switch, the search over names and one row
// per group; an open group shows its tracks in a track list page of its own. One screen serves the
// three sections, so a change of section clears the search.
// No "ComponentBehavior: Bound" here: Qt 6.4's list view cannot create a bound footer.
Item {
    id: screen
    objectName: "groupsScreen"

    property alias section: screenState.section

    GroupsScreenState {
        id: screenState
    }

    Item {
        id: groups
        anchors.fill: parent
        visible: screenState.detailKey === ""

        SectionToolbar {
            id: toolbar
            anchors.left: parent.left
            anchors.right: parent.right
            title: Qlm.tr(screenState.segments.find((s) => s.value === screenState.section).label)  // an English label
        }
        SegmentPills {
            id: segments
            objectName: "groupSegments"
            anchors.top: toolbar.bottom
            anchors.topMargin: 12
            anchors.horizontalCenter: parent.horizontalCenter
            width: 300
            segments: screenState.segments.map((s) => ({value: s.value, label: Qlm.tr(s.label)}))
            selected: screenState.section
            onChosen: (value) => screenState.chooseSegment(value)
        }
        Item {
            anchors.top: segments.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            BusyIndicator {
                anchors.centerIn: parent
                running: screenState.loading
                visible: running
            }
            QlmText {
                anchors.centerIn: parent
                visible: screenState.error !== ""
                text: screenState.error
            }
            EmptyTracksView {
                anchors.fill: parent
                visible: screenState.empty
            }
            LibrarySearchHeader {
                id: search
                visible: !screenState.loading && screenState.error === "" && !screenState.empty
                anchors.left: parent.left
                anchors.right: parent.right
                onTextChanged: screenState.query = text
                Connections {
                    target: screenState
                    function onQueryChanged() { if (search.text !== screenState.query) search.text = screenState.query }
                }
            }
            ListView {
                id: list
                objectName: "groupList"
                visible: search.visible
                anchors.top: search.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                reuseItems: true
                model: screenState.model
                footer: Item { width: 1; height: 100 }
                ScrollBar.vertical: ListScrollBar {}

                delegate: LibraryRow {
                    id: row
                    required property int index
                    required property var model
                    name: model.name
                    trackCount: model.trackCount
                    durationText: model.durationText
                    artworkIds: model.artworkIds
                    width: ListView.view.width
                    showDivider: index < list.count - 1
                    // A row the list keeps for reuse is hidden, not only left undrawn.
                    ListView.onPooled: visible = false
                    ListView.onReused: visible = true
                    onTapped: screenState.openGroup(index)
                    onSecondaryTapped: (anchor) => groupMenu.openFor(index, anchor)
                    trailing: [
                        TrackMenuButton {
                            id: more
                            objectName: "groupMoreButton"
                            width: 36
                            height: 36
                            onTapped: groupMenu.openFor(row.index, Kit.anchorRectOf(more))
                        }
                    ]
                }
            }
        }
    }
    Repeater {
        // A page of its own per group, so search, selection and scroll never carry over.
        model: screenState.detailKey === "" ? [] : [screenState.detailKey]
        delegate: TrackListPage {
            width: screen.width
            height: screen.height
            title: screenState.detailTitle
            kind: screenState.detailKind
            source: screenState.detailTracks
            canDelete: true
            backAction: () => screenState.closeGroup()
        }
    }
    QlmMenu {
        id: groupMenu
        property int row: -1
        function openFor(index, anchor) {
            row = index
            entries = screenState.groupMenuEntries()
            openAt(anchor)
        }
        onFinished: (value) => { if (value !== undefined) screenState.chooseForGroup(row, value) }
    }
}
