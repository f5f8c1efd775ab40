// Constants and screen logic shared by the tile; imported as Defines, so the
// functions see the tile's ids.

var margin = 5;
var widthCap = 10;
var heightCap = 10;
var portraitWidth = 35;
var portraitHeight = 35;
var memoMaxLineCount = 2;

// Short name of today's day, counted in UTC.
function today() {
    var now = new Date();
    var utcDay = new Date(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate());
    return Qt.formatDate(utcDay, "ddd");
}

function backgroundRectHeight() {
    if (!contractList.currentContractIsNull())
        return mainRect.height - 2 * heightCap - backgroundRect.y;
    return contractList.height + 2 * heightCap;
}

// Picks the screen for the chooser's current contract: first start, paused
// or tracking.
function catchNewContract() {
    var active = contractList.currentContractIsActive();
    var none = contractList.currentContractIsNull();
    timeTrackingControls.visible = active;
    pausedContractControls.visible = !active && !none;
    foother.visible = !none;
    initialScreen.visible = none;
    backgroundRect.height = backgroundRectHeight();
}
