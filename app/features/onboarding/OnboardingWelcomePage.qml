pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The first page of onboarding: the logo, the welcome and what the player does, in a centred
// column that comes in element by element. "Get Started" (or Enter) turns to the personalize page;
// a second press does nothing.
OnboardingPage {
    id: page
    objectName: "onboardingWelcome"

    property bool pressedOnce: false

    buttonLabel: Qlm.tr("Get Started")
    buttonIcon: "assets/icons/lists/arrow-right.svg"
    actionable: !pressedOnce
    onTriggered: {
        pressedOnce = true
        Onboarding.getStarted()
    }

    OnboardingRevealScope {
        id: reveal
        anchors.fill: parent

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: room.height + 96
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            // At least the window's height less the button bar, the column centred in it.
            Item {
                id: room
                width: parent.width
                height: Math.max(column.implicitHeight + 48, page.height - 96)

                Column {
                    id: column
                    anchors.centerIn: parent
                    width: Math.min(520, page.width - 48)

                    OnboardingReveal {
                        scope: reveal
                        delay: 0
                        width: parent.width
                        Item {
                            width: parent.width
                            height: 172
                            SoftShadow {
                                anchors.centerIn: logo
                                anchors.verticalCenterOffset: 4
                                width: logo.width
                                height: logo.height
                                radius: 28
                                offsetY: 10
                                blur: 30
                                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.4)
                            }
                            Image {
                                id: logo
                                anchors.centerIn: parent
                                width: 116
                                height: 116
                                source: "qrc:/Quilmera/assets/icons/onboarding_app_icon.png"
                                sourceSize: Qt.size(348, 348)
                                smooth: true
                                mipmap: true
                            }
                        }
                    }
                    OnboardingReveal {
                        scope: reveal
                        delay: 0.15
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 6
                            QlmText {
                                width: parent.width
                                text: Qlm.tr("Welcome to")
                                style: "playerTitle"
                                color: Theme.textSecondary
                                horizontalAlignment: Text.AlignHCenter
                                Accessible.role: Accessible.Heading
                            }
                            QlmText {
                                width: parent.width
                                text: "Quilmera"
                                size: 34
                                weight: 700
                                horizontalAlignment: Text.AlignHCenter
                                Accessible.role: Accessible.Heading
                            }
                            Item { width: 1; height: 4 }
                            QlmText {
                                width: parent.width
                                text: Qlm.tr("Full offline playback, wherever you are.")
                                style: "footer"
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    Item { width: 1; height: 32 }
                    Column {
                        width: parent.width
                        spacing: 18
                        Repeater {
                            model: [
                                {icon: "assets/icons/lists/download.svg", title: Qlm.tr("Import from anywhere"),
                                 subtitle: Qlm.tr("Bring in tracks from this computer, cloud drives or your phone.")},
                                {icon: "assets/icons/settings/offline-pin.svg", title: Qlm.tr("Play offline"),
                                 subtitle: Qlm.tr("Your library lives on your computer.")},
                                {icon: "assets/icons/lists/tune.svg", title: Qlm.tr("Make it sound yours"),
                                 subtitle: Qlm.tr("Equalizer, playlists, sleep timer and themes.")},
                                {icon: "assets/icons/settings/phone-link.svg", title: Qlm.tr("Take it everywhere"),
                                 subtitle: Qlm.tr("Computer to phone over Wi-Fi.")}
                            ]
                            OnboardingReveal {
                                required property var modelData
                                required property int index
                                scope: reveal
                                delay: 0.30 + 0.08 * index
                                width: parent.width
                                FeatureRow {
                                    width: parent.width
                                    icon: modelData.icon
                                    title: modelData.title
                                    subtitle: modelData.subtitle
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    component FeatureRow: Item {
        id: feature
        property string icon
        property string title
        property string subtitle
        implicitHeight: Math.max(44, texts.implicitHeight)

        Rectangle {
            id: tile
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 12
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
            QlmIcon {
                anchors.centerIn: parent
                asset: feature.icon
                size: 22
                color: Theme.accent
            }
        }
        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            QlmText {
                width: parent.width
                text: feature.title
                style: "title"
                wrapMode: Text.Wrap
            }
            QlmText {
                width: parent.width
                text: feature.subtitle
                style: "body"
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }
        }
    }
}
