import QtQuick
import Quilmera

// The Import section: its list of sources, or in its place the phone-share, phone-link or
// cloud-browser pane. A new opening of the pane shown (another drive, a new phone-link request)
// builds it afresh.
Rectangle {
    id: screen
    objectName: "importScreen"
    color: Theme.background

    Loader {
        anchors.fill: parent
        active: Importer.showsSources
        sourceComponent: ImportSourceList {}
    }
    Repeater {
        model: Importer.showsPhoneShare ? [Importer.paneKey] : []
        delegate: Loader {
            width: screen.width
            height: screen.height
            source: "phone_share/PhoneShareScreen.qml"
        }
    }
    Repeater {
        model: Importer.showsPhoneLink ? [Importer.paneKey] : []
        delegate: Loader {
            width: screen.width
            height: screen.height
            source: "phone_link/PhoneLinkScreen.qml"
        }
    }
    Repeater {
        model: Importer.showsCloudBrowser ? [Importer.paneKey] : []
        delegate: CloudBrowserScreen {
            width: screen.width
            height: screen.height
            drive: Importer.cloudDrive
        }
    }
}
