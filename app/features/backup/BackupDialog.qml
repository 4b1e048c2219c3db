import QtQuick
import Quilmera

// The progress and result sheet of a backup or restore. It follows BackupController: closing and
// opening it again shows the same job. A click beside it never closes it; the back action
// (Escape) does, except while the job works. "Ok" and "Done", or Enter once the job has ended,
// also reset the controller.
QlmSheet {
    id: sheet

    property QtObject request
    property bool resetWhenClosed: false
    readonly property string phase: BackupController.phase
    readonly property bool restore: BackupController.isRestore
    readonly property bool working: phase === "working" || phase === "idle"

    maxWidth: 420
    barrierDismissible: false
    onFinished: {
        if (resetWhenClosed)
            BackupController.reset()
        if (request)
            request.close()
        destroy()
    }
    onOpened: content.forceActiveFocus()

    // The controller is reset once the sheet has gone: reset at once, the sheet would turn back
    // into its working look while it fades, under the pointer that pressed the button.
    function closeAndReset() {
        sheet.resetWhenClosed = true
        sheet.dismiss()
    }

    Column {
        id: content
        x: 24
        width: sheet.width - 48
        spacing: 10
        topPadding: 28
        bottomPadding: 24
        focus: true
        Keys.onEscapePressed: if (!sheet.working) sheet.dismiss()
        Keys.onReturnPressed: if (!sheet.working) sheet.closeAndReset()
        Keys.onEnterPressed: if (!sheet.working) sheet.closeAndReset()

        QlmIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !sheet.working
            asset: sheet.phase === "failed" ? "error" : "check-circle"
            size: 48
            color: sheet.phase === "failed" ? Theme.danger : Theme.accent
        }
        QlmText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            style: "sheetTitle"
            wrapMode: Text.WordWrap
            text: BackupTexts.title(sheet.phase, sheet.restore, BackupController.restoredTracks)
        }
        QlmText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: text !== ""
            wrapMode: Text.WordWrap
            text: BackupTexts.detail(sheet.phase, sheet.restore, BackupController.error,
                                     BackupController.reason, BackupController.tracks,
                                     BackupController.restoredTracks)
        }
        Rectangle {
            visible: sheet.working
            width: parent.width
            height: 6
            radius: 3
            color: Theme.sheetFill
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, BackupController.progress))
                height: parent.height
                radius: 3
                color: Theme.accent
            }
        }
        QlmText {
            visible: sheet.working
            anchors.horizontalCenter: parent.horizontalCenter
            style: "meta"
            LayoutMirroring.enabled: false
            text: BackupTexts.percent(BackupController.progress)
        }
        QlmText {
            width: parent.width
            visible: text !== "" && (sheet.working || !sheet.restore || sheet.phase === "failed")
            horizontalAlignment: Text.AlignHCenter
            style: "rowSubtitle"
            LayoutMirroring.enabled: false
            text: BackupController.fileName
        }
        QlmText {
            width: parent.width
            visible: sheet.working
            horizontalAlignment: Text.AlignHCenter
            style: "rowSubtitle"
            wrapMode: Text.WordWrap
            text: Qlm.tr("Please Don't Close the App.")
        }
        Item { width: 1; height: 6; visible: !sheet.working }
        AlertButton {
            visible: !sheet.working
            width: parent.width
            kind: "plain"
            label: sheet.phase === "failed" ? Qlm.tr("Ok") : Qlm.tr("Done")
            onTapped: sheet.closeAndReset()
        }
    }
}
