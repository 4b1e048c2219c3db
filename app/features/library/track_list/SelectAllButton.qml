import QtQuick
import Quilmera

// The toolbar's select-all button in selection mode: "Select All", or "Deselect All" once every
// shown track is picked; dimmed while no track is shown.
HeaderButton {
    id: button
    objectName: "selectAllButton"

    required property TrackListSelection selection
    property int shownCount: 0
    readonly property string label: selection.allShownSelected ? Qlm.tr("Deselect All") : Qlm.tr("Select All")

    implicitWidth: labelText.implicitWidth + 20
    tooltip: label
    active: shownCount > 0
    onPressed: selection.toggleAllShown()

    QlmText {
        id: labelText
        anchors.centerIn: parent
        text: button.label
        style: "chip"
        color: Theme.accent
    }
}
