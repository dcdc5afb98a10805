// Loaded into KWin by the ZANTOR program while it follows the focused window: tells its
// session-bus service which window has the focus, at the start and at every activation.
// KWin 6 calls them windows, KWin 5 clients.
function report(window) {
    if (!window) {
        callDBus("io.github.zantor.Focus", "/io/github/zantor/Focus", "io.github.zantor.Focus",
                 "WindowActivated", "", "", 0);
        return;
    }
    callDBus("io.github.zantor.Focus", "/io/github/zantor/Focus", "io.github.zantor.Focus",
             "WindowActivated", String(window.resourceName || ""),
             String(window.resourceClass || ""), Number(window.pid) || 0);
}

var activated = workspace.windowActivated || workspace.clientActivated;
activated.connect(report);
report(workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient);
