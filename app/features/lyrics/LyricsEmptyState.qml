import QtQuick
import Quilmera

// The panel when a track has no lyrics: search online (again), add lyrics by hand, and after a
// search that found nothing, search with other terms or choose one of the versions found.
LyricsMessage {
    id: empty

    signal addLyrics()
    signal searchWithDetails()
    signal chooseVersion()

    icon: "assets/icons/lists/lyrics.svg"
    title: LyricsPanelModel.messageTitle
    footnote: LyricsPanelModel.disclosure

    LyricsActionButton {
        objectName: "lyricsSearchButton"
        primary: true
        icon: "assets/icons/lists/search.svg"
        label: LyricsPanelModel.searchedOnline ? Qlm.tr("Search Again") : Qlm.tr("Search Online")
        onTapped: LyricsPanelModel.searchOnline()
    }
    LyricsActionButton {
        objectName: "lyricsAddButton"
        icon: "assets/icons/lists/edit.svg"
        label: Qlm.tr("Add Lyrics")
        onTapped: empty.addLyrics()
    }
    LyricsActionButton {
        objectName: "lyricsDetailsButton"
        visible: LyricsPanelModel.searchedOnline
        icon: "assets/icons/lists/text-fields.svg"
        label: Qlm.tr("Search with Different Details")
        onTapped: empty.searchWithDetails()
    }
    LyricsActionButton {
        objectName: "lyricsVersionsButton"
        visible: LyricsPanelModel.searchedOnline && LyricsPanelModel.hasVersions
        icon: "assets/icons/lists/subject.svg"
        label: Qlm.tr("Choose a Version")
        onTapped: empty.chooseVersion()
    }
}
