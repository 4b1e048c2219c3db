pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The Albums, Artists and Genres sections: a segment switch, the search over names and one row
// per group; an open group shows its tracks in a track list page of its own. One screen serves the
// three sections, so a change of section clears the search.
Item {
    id: screen
    objectName: "groupsScreen"

    property alias section: state.section

    GroupsScreenState {
        id: state
    }

    Item {
        id: groups
        anchors.fill: parent
        visible: state.detailKey === ""

        SectionToolbar {
            id: toolbar
            anchors.left: parent.left
            anchors.right: parent.right
            title: Qlm.tr(state.segments.find((s) => s.value === state.section).label)  // an English label
        }
        SegmentPills {
            id: segments
            objectName: "groupSegments"
            anchors.top: toolbar.bottom
            anchors.topMargin: 12
            anchors.horizontalCenter: parent.horizontalCenter
            width: 300
            segments: state.segments.map((s) => ({value: s.value, label: Qlm.tr(s.label)}))
            selected: state.section
            onChosen: (value) => state.chooseSegment(value)
        }
        Item {
            anchors.top: segments.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            BusyIndicator {
                anchors.centerIn: parent
                running: state.loading
                visible: running
            }
            QlmText {
                anchors.centerIn: parent
                visible: state.error !== ""
                text: state.error
            }
            EmptyTracksView {
                anchors.fill: parent
                visible: state.empty
            }
            LibrarySearchHeader {
                id: search
                visible: !state.loading && state.error === "" && !state.empty
                anchors.left: parent.left
                anchors.right: parent.right
                onTextChanged: state.query = text
                Connections {
                    target: state
                    function onQueryChanged() { if (search.text !== state.query) search.text = state.query }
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
                model: state.model
                footer: Item { width: 1; height: 100 }
                ScrollBar.vertical: ListScrollBar {}

                delegate: LibraryRow {
                    id: row
                    required property int index
                    required property string name
                    required property int trackCount
                    required property string durationText
                    required property var artworkIds
                    width: ListView.view.width
                    showDivider: index < list.count - 1
                    onTapped: state.openGroup(index)
                    onSecondaryTapped: (anchor) => groupMenu.openFor(index, anchor)
                    trailing: Component {
                        TrackMenuButton {
                            id: more
                            objectName: "groupMoreButton"
                            implicitWidth: 36
                            implicitHeight: 36
                            onTapped: groupMenu.openFor(row.index, Kit.anchorRectOf(more))
                        }
                    }
                }
            }
        }
    }
    Repeater {
        // A page of its own per group, so search, selection and scroll never carry over.
        model: state.detailKey === "" ? [] : [state.detailKey]
        delegate: TrackListPage {
            width: screen.width
            height: screen.height
            title: state.detailTitle
            kind: state.detailKind
            source: state.detailTracks
            canDelete: true
            backAction: () => state.closeGroup()
        }
    }
    QlmMenu {
        id: groupMenu
        property int row: -1
        function openFor(index, anchor) {
            row = index
            entries = state.groupMenuEntries()
            openAt(anchor)
        }
        onFinished: (value) => { if (value !== undefined) state.chooseForGroup(row, value) }
    }
}
