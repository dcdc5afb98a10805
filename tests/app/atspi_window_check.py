#!/usr/bin/env python3
"""The window alone, with no tray, as a screen-reader user meets it (keyboard by xdotool, what is
heard through AT-SPI), in English or Korean:
 - Shift+F10 on the window opens the tray menu's entries, on the first; Game profiles… opens
   its dialog;
 - Tab from the editor's name field back onto the painted controls is heard as a control, not
   the frame;
 - showing the ADVANCED page tells no focus for its lists' rows;
 - a DPI swatch says its colour.

   atspi_window_check.py X11_WINDOW_ID HOME en|ko
Exits 1 with what went wrong."""
import re
import sys

from atspi_focus import Check, Focus, key, main_frame, window_on_bus

NAMES = {
    "en": dict(first="Show Window", profiles="Game profiles…", dialog="Game profiles",
               swatches={"Colour of DPI level 1": "yellow", "Colour of DPI level 2": "blue"},
               name_field="New macro name", advanced="ADVANCED"),
    "ko": dict(first="창 표시", profiles="게임 프로필…", dialog="게임 프로필",
               swatches={"DPI 레벨 1 색상": "노랑", "DPI 레벨 2 색상": "파랑"},
               name_field="새 매크로 이름", advanced="고급 설정"),
}
window_id, home, language = sys.argv[1], sys.argv[2], sys.argv[3]
names = NAMES[language]
check = Check(language)
focus = Focus(check)

app, frame = window_on_bus(check)
focus.first()

# --- The swatches say their colour ------------------------------------------------------------
colour = re.compile(r"^(\S+) #[0-9A-F]{6}$")
for swatch, word in names["swatches"].items():
    found = next((c for c in main_frame(app) if c is not None and c.name == swatch), None)
    if found is None:
        check.fail("no swatch named %r" % swatch)
        continue
    said = colour.match(found.description or "")
    if not said or said.group(1) != word:
        check.fail("%s says %r, not %s and its #RRGGBB" % (swatch, found.description, word))

# --- The tray menu's entries from the window, by the keyboard, with no tray ------------------
key("shift+F10")
heard = focus.until(lambda f: f[1] == "menu item")
if heard and heard[-1][0] != names["first"]:
    check.fail("the window's menu opened on %r, not %r" % (heard[-1][0], names["first"]))
key("Down")
heard = focus.until(lambda f: f[1] == "menu item" and f[0] != names["first"])
if heard and heard[-1][0] != names["profiles"]:
    check.fail("Down reached %r, not %r" % (heard[-1][0], names["profiles"]))
key("Return")


def profiles_dialog():
    app.clear_cache()
    for window in app:
        if window is not None and window.name == names["dialog"]:
            return window
    return None


# The dialog's list of rules takes the keyboard: Escape goes to the dialog from then on.
focus.until(lambda f: f[1] == "list", 15)
dialog = check.wait_until("%s did not open its dialog" % names["profiles"], profiles_dialog, 15)
if dialog is not None:
    key("Escape")
    check.wait_until("Escape did not close %s" % names["dialog"],
                     lambda: profiles_dialog() is None)

# --- Tab back from the editor's fields onto the painted controls --------------------------------
advanced = next((c for c in main_frame(app) if c is not None and c.name == names["advanced"]),
                None)
if advanced is None:
    sys.exit("no %s tab: %s" % (names["advanced"], check.failures))
advanced.queryAction().doAction(0)
field = check.wait_until("the name field is not listed", lambda: next(
    (c for c in main_frame(app) if c is not None and c.name == names["name_field"]), None))
if field is not None:
    field.queryComponent().grabFocus()
    # Showing the page (the keyboard on its tab) sent no focus for the lists' rows.
    shown = focus.until(lambda f: f[0] == names["name_field"]) or []
    rows = [f for f in shown if f[1] in ("list item", "list")]
    if rows:
        check.fail("showing the page was heard as the focus on %s" % rows)
    # Shift+Tab onto the painted controls before the fields (past the repeat count when it
    # takes the keyboard), then Shift+Tab to the control before: what was heard last before it is
    # the control the first Shift+Tab landed on, not the window's frame.
    landed = []
    for _ in range(3):
        key("shift+Tab")
        got = focus.until(lambda f: f[1] != "frame")
        if got is None:
            break
        landed += got
        if got[-1][1] not in ("text", "list", "list item"):
            break
    landed = landed or None
    key("shift+Tab")
    after = focus.until(lambda f: landed is not None and f != landed[-1])
    if landed is not None and after is not None:
        between = after[:-1]
        if between and between[-1][1] == "frame":
            check.fail("Shift+Tab from the field was heard last as the frame: %s"
                       % (landed + after))

focus.stop()
if check.failures:
    sys.exit(1)
print("OK (%s)" % language)
