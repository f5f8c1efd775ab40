import QtQuick 2.0
import QmlComboBoxComponent 1.0
import "defs.js" as Defines
import ZirkoLine 1.0

// The user's own tile. OwnTile calls the functions below and listens to
// ttButtonClicked; the chooser is found by its object name "contractCombo".
Rectangle {
    id: mainRect

    property bool timeTrackingActive: false
    signal ttButtonClicked()
    // The link of the paused notice: the marketplace's web site.
    signal webSiteRequested()

    width: 428
    height: 322
    x: Defines.widthCap
    y: Defines.heightCap
    color: "white"

    function updateUserInfo(uName) {
        userName.text = uName;
        portrait.source = "";
        portrait.source = "image://owntile/avatar";
        activity.source = "";
        activity.source = "image://owntile/activity";
        status.source = "";
        status.source = "image://owntile/status";
    }

    function setTime(time) {
        userTime.text = Qt.formatTime(time, "h:mm AP");
    }

    function setMemo(text) {
        memo.text = text;
    }

    function setLastWorkedTime(time) {
        if (!timeTrackingActive)
            lastWorkedTime.text = "Last worked: " + time;
    }

    function updateSnapshotImages() {
        snapshotImage.source = "";
        snapshotImage.source = "image://owntile/snapshotImage";
        cameraImage.source = "";
        cameraImage.source = "image://owntile/cameraImage";
    }

    function setTTState(state) {
        timeTrackingActive = state;
        ttButton.timeTrackingIsActive = state;
        if (state) {
            snapshotRect.border.color = "#7bd454";
            lastWorkedTime.color = "#5AD048";
            lastWorkedTime.text = "Working now";
        } else {
            snapshotRect.border.color = "#909090";
            lastWorkedTime.color = "#999";
            lastWorkedTime.text = "Last worked a moment ago";
        }
    }

    function setTimeWorkedToday(hours, mins) {
        hoursWorkded.text = formatWorkedTime(hours, mins);
    }

    function setTimeWorkedThisWeek(hours, mins) {
        workedTimeByWeek.text = formatWorkedTime(hours, mins);
    }

    function setCurrentWeek(data) {
        thisWeek.text = data;
    }

    // A contract without a weekly limit comes without a number: no line.
    function setLimit(limit) {
        if (limit === undefined || limit === null) {
            hourlyLimit.visible = false;
            return;
        }
        hourlyLimit.text = "Limit " + limit + " hrs";
        hourlyLimit.visible = true;
    }

    function formatWorkedTime(hours, mins) {
        return hours + ":" + mins + " hrs";
    }

    Component.onCompleted: {
        contractList.contractChanged.connect(Defines.catchNewContract);
        ttButton.clicked.connect(mainRect.ttButtonClicked);
        Defines.catchNewContract();
    }

    onHeightChanged: {
        backgroundRect.height = Defines.backgroundRectHeight();
        console.log("onHeightChanged new height == " + height);
    }

    onWidthChanged: console.log("onHeightChanged new width == " + width)

    FontLoader {
        id: initialScreenFont
        source: "../resources/fonts/TheGreatEscape.ttf"
    }

    Rectangle {
        id: portraitRect
        x: Defines.margin
        y: Defines.margin
        width: Defines.portraitWidth + 6
        height: Defines.portraitHeight + 6
        radius: 6
        border.width: 6
        border.color: "white"
        color: "transparent"
        smooth: true
        clip: true

        Image {
            id: portrait
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            smooth: true
            cache: false
            z: parent.z - 1
        }
    }

    // Texts from the server or the user are plain text: markup in them (an
    // <img> naming some address) is shown as written, never interpreted.
    Text {
        id: userName
        textFormat: Text.PlainText
        x: portrait.x + portrait.width + Defines.widthCap + Defines.margin
        y: portrait.width / 2 - Defines.margin
        font.bold: true
        font.pixelSize: 13
    }

    Text {
        id: userTime
        textFormat: Text.PlainText
        x: backgroundRect.x + backgroundRect.width - paintedWidth
        y: userName.y + 1
        font.bold: true
        color: "#8a898e"
        font.pixelSize: 12
    }

    Image {
        id: status
        x: userTime.x - width - Defines.widthCap
        y: userName.y
        smooth: true
        cache: false
    }

    Text {
        id: initialScreen
        anchors.horizontalCenter: mainRect.horizontalCenter
        anchors.verticalCenter: mainRect.verticalCenter
        textFormat: Text.RichText
        text: "Start by choosing which<br>contract you'll be logging time to"
        color: "#0093f0"
        font.family: initialScreenFont.name
        font.bold: true
        font.pixelSize: 18
        smooth: true
        horizontalAlignment: Text.AlignHCenter
    }

    Rectangle {
        id: backgroundRect
        x: 0
        y: portraitRect.y + portraitRect.height + Defines.heightCap
        width: mainRect.width - 2 * Defines.widthCap
        color: "#f5f5f5"
        radius: 12
        border.color: "#cdcdcd"

        QmlComboBox {
            id: contractList
            objectName: "contractCombo"
            x: Defines.widthCap
            y: Defines.heightCap
            height: 45
            width: backgroundRect.width - 2 * Defines.widthCap
            smooth: true
            z: 1000
        }

        Rectangle {
            id: pausedContractControls
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            width: pausedImage.width + pausedText.paintedWidth
            height: pausedRow.height
            color: "transparent"
            visible: false

            Row {
                id: pausedRow
                spacing: 5
                anchors.centerIn: parent

                Image {
                    id: pausedImage
                    source: "../resources/images/pause.png"
                    sourceSize.width: 75
                    sourceSize.height: 75
                    smooth: true
                }

                Text {
                    id: pausedText
                    textFormat: Text.RichText
                    font.pixelSize: 15
                    text: "<font color=\"#ec6a38\">Contract paused by client</font><br><br>"
                          + "&nbsp;<font color=\"black\">Time tracking is not allowed on paused jobs.</font><br>"
                          + "&nbsp;Please contact <a href=\"site\">contact your client</a>."
                    onLinkActivated: mainRect.webSiteRequested()
                }
            }
        }

        Item {
            id: timeTrackingControls
            x: 0
            y: 0
            visible: false

            Rectangle {
                id: snapshotRect
                x: Defines.widthCap + 4
                y: Defines.heightCap + 45 + Defines.heightCap + Defines.margin
                width: 150
                height: 100
                radius: 6
                border.width: 4
                border.color: "#909090"
                color: "transparent"
                smooth: true
                clip: true

                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: "No time logged yet"
                    font.pixelSize: 13
                    color: "#909090"
                    z: snapshotImage.z - 1
                }

                Image {
                    id: snapshotImage
                    x: 0
                    y: 0
                    width: 150 - 4
                    height: 100 - 4
                    smooth: true
                    cache: false
                    z: parent.z - 1
                }

                Image {
                    id: cameraImage
                    x: 0
                    y: 0
                    width: snapshotImage.width / 2
                    height: snapshotImage.height / 2
                    smooth: true
                    cache: false
                    z: snapshotImage.z
                }
            }

            Text {
                id: lastWorkedTime
                textFormat: Text.PlainText
                x: snapshotRect.x + 150 + 30
                y: snapshotRect.y
                width: backgroundRect.width - Defines.margin - x
                color: "#999"
                font.pixelSize: 11
                text: "Last worked a moment ago"
                elide: Text.ElideRight

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: console.log("Entered")
                    onExited: console.log("Exited")
                }
            }

            Text {
                id: memo
                textFormat: Text.PlainText
                x: lastWorkedTime.x
                y: lastWorkedTime.y + 2 * 12
                width: backgroundRect.width - Defines.margin - lastWorkedTime.x
                color: "black"
                font.pixelSize: 12
                wrapMode: Text.WordWrap
                maximumLineCount: Defines.memoMaxLineCount
                elide: Text.ElideRight
                text: "Memo"
            }

            TTButton {
                id: ttButton
                x: lastWorkedTime.x
                y: (0 + 100 + Defines.heightCap + Defines.margin + 4) - height
                buttonText: "Start tracking time"
            }
        }

        Rectangle {
            id: foother
            anchors.fill: parent
            color: "transparent"
            visible: false

            KVqmlLine {
                id: lineSeparator
                x1: Defines.widthCap
                x2: backgroundRect.width - Defines.widthCap
                y1: thisWeek.y - Defines.heightCap
                y2: thisWeek.y - Defines.heightCap
                color: "#dedede"
                penWidth: 2
            }

            Text {
                id: hourlyLimit
                textFormat: Text.PlainText
                x: thisWeek.x
                y: backgroundRect.height - Defines.heightCap - 12
                font.pixelSize: 12
                color: "#a3a3a3"
                text: "Limit -- hrs"
                visible: false
            }

            Text {
                id: workedTimeByWeek
                textFormat: Text.PlainText
                x: thisWeek.x
                y: hourlyLimit.y - Defines.margin - 17
                font.pixelSize: 17
                color: "#229aef"
                text: "--:-- hrs"
            }

            Text {
                id: thisWeek
                textFormat: Text.PlainText
                x: backgroundRect.width - Defines.widthCap - paintedWidth
                y: workedTimeByWeek.y - Defines.margin - 12
                font.pixelSize: 12
                color: "#a3a3a3"
                text: "This week, --- dd-dd"
            }

            Text {
                id: centerText
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                y: thisWeek.y
                font.pixelSize: 12
                color: "#a3a3a3"
                text: "Today, " + Defines.today() + " UTC"
            }

            Text {
                id: hoursWorkded
                textFormat: Text.PlainText
                x: centerText.x
                y: workedTimeByWeek.y
                font.pixelSize: 17
                color: "#229aef"
                text: "--:-- hrs"
            }

            Text {
                textFormat: Text.PlainText
                x: Defines.widthCap
                y: thisWeek.y
                font.pixelSize: 12
                color: "#a3a3a3"
                text: "Last 24 hrs"
            }

            Image {
                id: activity
                x: Defines.widthCap
                y: workedTimeByWeek.y
                sourceSize.height: 17
                cache: false
                source: "image://owntile/activity"
            }
        }
    }
}
