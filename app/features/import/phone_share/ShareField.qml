import QtQuick
import Quilmera

// A one-line field of the phone-share form: an icon, the text written left to right in every
// language, the hint while empty; `masked` hides what is typed.
//   ShareField { icon: "assets/icons/phone/wifi.svg"; hint: Qlm.tr("Wi-Fi name"); text: form.ssid
//                onEdited: (text) => form.ssid = text }
FocusScope {
    id: field

    property string icon
    property string hint
    property string text
    property bool masked: false
    signal edited(string text)

    implicitWidth: 380
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.background
        border.width: input.activeFocus ? 1.5 : 1
        border.color: input.activeFocus ? Theme.accent : Theme.separator
    }
    QlmIcon {
        id: glyph
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        asset: field.icon
        size: 18
        color: Theme.textSecondary
    }
    // The text runs left to right in every language (names, passwords, addresses).
    Item {
        id: box
        anchors.left: glyph.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        TextInput {
            id: input
            anchors.fill: parent
            LayoutMirroring.enabled: false
            horizontalAlignment: TextInput.AlignLeft
            verticalAlignment: TextInput.AlignVCenter
            text: field.text
            echoMode: field.masked ? TextInput.Password : TextInput.Normal
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhPreferLatin
            color: Theme.textPrimary
            selectionColor: Theme.accent
            selectedTextColor: Theme.readableForeground(Theme.accent)
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textStyle("compactField").size * TextScale.factor
            clip: true
            focus: true
            activeFocusOnTab: true  // Tab goes on from the Wi-Fi name to its password
            onTextEdited: field.edited(text)
            Accessible.name: field.hint
        }
    }
    QlmText {
        anchors.fill: box
        verticalAlignment: Text.AlignVCenter
        visible: input.text === ""
        text: field.hint
        style: "body"
        color: Theme.textSecondary
    }
}
