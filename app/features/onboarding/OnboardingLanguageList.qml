pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Quilmera

// The personalize page's language list on a frosted card: the languages in the order fixed when
// the welcome page was left (the language current then stays first), the current one in bold
// with a check circle. A tap on another row makes it the interface language. The scroll position
// outlives the list, so a list built again starts where the last one was.
OnboardingFrostedCard {
    id: card
    objectName: "onboardingLanguages"

    property alias interactive: list.interactive
    readonly property alias contentHeight: list.contentHeight

    clip: true

    ListView {
        id: list
        objectName: "onboardingLanguageList"
        width: card.width
        height: card.height
        boundsBehavior: Flickable.StopAtBounds
        // A count, not the rows: a change of language redraws the rows in place and keeps the
        // scroll position.
        model: Onboarding.languageRows.length
        // The list itself never flips: a list that changes direction builds its rows again from
        // the top. Its rows take the interface's direction themselves.
        LayoutMirroring.enabled: false
        Component.onCompleted: contentY = Onboarding.languageScrollOffset
        onContentYChanged: if (interactive) Onboarding.languageScrollOffset = contentY

        delegate: Item {
            id: row
            objectName: "onboardingLanguageRow"
            required property int index
            readonly property var language: Onboarding.languageRows[index]
            readonly property string code: language ? language.code : ""
            readonly property bool current: language ? language.current : false

            width: list.width
            height: Math.max(56, names.implicitHeight + 18)
            LayoutMirroring.enabled: L10n.isRtl
            LayoutMirroring.childrenInherit: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: language ? language.nativeName : ""
            Accessible.checked: current

            Rectangle {
                anchors.fill: parent
                visible: hover.hovered && !row.current
                color: Theme.hoverFill
            }
            HoverHandler {
                id: hover
                enabled: !row.current
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                enabled: !row.current
                onTapped: Onboarding.chooseLanguage(row.code)
            }
            Column {
                id: names
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: check.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                QlmText {
                    width: parent.width
                    text: row.language ? row.language.nativeName : ""
                    style: "title"
                    weight: row.current ? 500 : 400
                    // Names in another script keep to the start edge like the others.
                    horizontalAlignment: Text.AlignLeft
                }
                QlmText {
                    visible: text !== ""
                    width: parent.width
                    text: row.language ? row.language.subtitle : ""
                    style: "rowDetail"
                    horizontalAlignment: Text.AlignLeft
                }
            }
            QlmIcon {
                id: check
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                asset: "check-circle"
                size: 22
                color: Theme.accent
                opacity: row.current ? 1 : 0
                scale: row.current ? 1 : 0.6
                Behavior on opacity { NumberAnimation { duration: 200 } }
                Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            }
            Rectangle {  // hairline to the next row, from 16 on
                visible: row.index < list.count - 1
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: parent.right
                height: 1 / Screen.devicePixelRatio  // one device pixel
                color: Theme.separator
            }
        }
    }
}
