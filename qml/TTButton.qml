import QtQuick 2.4

// The start/stop button: green while tracking is off, red while it is on.
// It only reports clicks; its look follows timeTrackingIsActive.
Item {
    id: button

    property string buttonText
    property bool timeTrackingIsActive: false
    signal clicked()

    height: buttonRect.height
    focus: false

    onTimeTrackingIsActiveChanged: {
        buttonRect.statePrefix = timeTrackingIsActive ? "on" : "off";
        buttonText.text = timeTrackingIsActive ? "Stop tracking time" : "Start tracking time";
    }

    Item {
        id: buttonItem

        Rectangle {
            id: buttonRect

            property string statePrefix: "off"
            property string stateName: "_inactive"

            x: 0
            y: 50
            // 170 wide unless the longer of its two labels needs more in
            // the font at hand: the label is never cut.
            width: Math.max(170, buttonText.x + Math.max(startMetrics.advanceWidth, stopMetrics.advanceWidth) + 12)
            height: 34
            radius: 7
            smooth: true
            border.width: 2
            focus: true
            state: statePrefix + stateName

            Gradient {
                id: stoppedInactiveGradient
                GradientStop { position: 0.0; color: "#b2ff4a" }
                GradientStop { position: 0.3; color: "#6bde2d" }
                GradientStop { position: 0.9; color: "#43b81a" }
                GradientStop { position: 1.0; color: "#3bb118" }
            }
            Gradient {
                id: stoppedMouseHoverGradient
                GradientStop { position: 0.0; color: "#93dd64" }
                GradientStop { position: 0.5; color: "#72d239" }
                GradientStop { position: 1.0; color: "#6fcc37" }
            }
            Gradient {
                id: stoppedClickedGradient
                GradientStop { position: 0.0; color: "#6ec54f" }
                GradientStop { position: 1.0; color: "#56b92d" }
            }
            Gradient {
                id: startedInactiveGradient
                GradientStop { position: 0.0; color: "#f89e9e" }
                GradientStop { position: 0.3; color: "#f03c3c" }
                GradientStop { position: 0.9; color: "#c0130d" }
                GradientStop { position: 1.0; color: "#c03030" }
            }
            Gradient {
                id: startedMouseHoverGradient
                GradientStop { position: 0.0; color: "#F89E9E" }
                GradientStop { position: 0.5; color: "#F03C3C" }
                GradientStop { position: 1.0; color: "#F03C3C" }
            }
            Gradient {
                id: startedClickedGradient
                GradientStop { position: 0.0; color: "#c03030" }
                GradientStop { position: 1.0; color: "#C04630" }
            }

            states: [
                State {
                    name: "off_inactive"
                    PropertyChanges { target: buttonRect; gradient: stoppedInactiveGradient; border.color: "#6dbe38" }
                },
                State {
                    name: "off_mouseHover"
                    PropertyChanges { target: buttonRect; gradient: stoppedMouseHoverGradient; border.color: "#6dbe38" }
                },
                State {
                    name: "off_clicked"
                    PropertyChanges { target: buttonRect; gradient: stoppedClickedGradient; border.color: "#6dbe38" }
                },
                State {
                    name: "on_inactive"
                    PropertyChanges { target: buttonRect; gradient: startedInactiveGradient; border.color: "#f03c3c" }
                },
                State {
                    name: "on_mouseHover"
                    PropertyChanges { target: buttonRect; gradient: startedMouseHoverGradient; border.color: "#f03c3c" }
                },
                State {
                    name: "on_clicked"
                    PropertyChanges { target: buttonRect; gradient: startedClickedGradient; border.color: "#f03c3c" }
                }
            ]

            Image {
                id: buttonIcon
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                width: 15
                height: 15
                sourceSize.width: 15
                sourceSize.height: 15
                source: buttonRect.statePrefix == "on" ? "../resources/images/stop.png"
                                                       : "../resources/images/play.png"
            }

            TextMetrics {
                id: startMetrics
                font: buttonText.font
                text: "Start tracking time"
            }
            TextMetrics {
                id: stopMetrics
                font: buttonText.font
                text: "Stop tracking time"
            }

            Text {
                id: buttonText
                textFormat: Text.PlainText
                x: buttonIcon.x + buttonIcon.width + 5
                anchors.verticalCenter: parent.verticalCenter
                font.bold: true
                font.pixelSize: 13
                color: "white"
                text: button.buttonText
            }

            MouseArea {
                id: mouseArea
                anchors.fill: parent
                hoverEnabled: true
                onEntered: buttonRect.stateName = "_mouseHover"
                onExited: buttonRect.stateName = "_inactive"
                onPressed: buttonRect.stateName = "_clicked"
                onReleased: buttonRect.stateName = "_mouseHover"
                onClicked: button.clicked()
            }
        }
    }
}
