import QtQuick
import QtQuick.Window

// The root element: the application frame with its title and theme mode. Until the main window
// is in place it shows the product name.
Rectangle {
    id: root

    readonly property string title: "Quilmera"
    // "system", "light" or "dark"; the theme settings take this over.
    property string themeMode: "dark"
    readonly property bool dark: themeMode === "dark"

    color: dark ? "#121212" : "#fafafa"

    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "title"
        value: root.title
    }

    Text {
        anchors.centerIn: parent
        text: root.title
        textFormat: Text.PlainText
        font.family: "Roboto"
        font.pixelSize: 40
        font.weight: Font.Medium
        color: root.dark ? "#f5f5f5" : "#1a1a1a"
    }
}
