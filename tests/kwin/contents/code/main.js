// SPDX-License-Identifier: MIT
// The suite's witness inside KWin (5 and 6): every window KWin adds, with
// its resource class (in lower case, as KWin 5 gives it) and whether it
// carries the icon the window set itself (the program's sizes, 16 to 48
// pixels; "unknown" where KWin shows its scripts an icon that has no
// sizes yet, as 6.7 does, and then the icon it shows once it has one),
// and every window it removes, one line each on KWin's log.
function ownIcon(window) {
    var icon = String(window.icon);
    if (/QSize\(48, 48\)/.test(icon)) return "yes";
    return /QIcon\(\)/.test(icon) ? "unknown" : "no";
}

var added = workspace.windowAdded || workspace.clientAdded;
var removed = workspace.windowRemoved || workspace.clientRemoved;
added.connect(function (window) {
    var icon = ownIcon(window);
    print("kopelin-watch: added class=" + String(window.resourceClass).toLowerCase() + " icon=" + icon +
          " title=" + window.caption);
    if (icon !== "unknown") return;
    var later = function () {
        if (ownIcon(window) === "unknown") return;
        print("kopelin-watch: icon icon=" + ownIcon(window) + " title=" + window.caption);
        window.iconChanged.disconnect(later);
    };
    window.iconChanged.connect(later);
});
removed.connect(function (window) {
    print("kopelin-watch: removed title=" + window.caption);
});
print("kopelin-watch: ready");
