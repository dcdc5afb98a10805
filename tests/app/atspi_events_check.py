#!/usr/bin/env python3
"""Drives the zantor window through AT-SPI and the keyboard, as a screen-reader user would, and
checks what a screen reader is told (the events atspi_listen.py writes to EVENT_LOG):

   atspi_events_check.py en|ko EVENT_LOG
 - a page change removes the old page's objects and adds the new one's (children-changed), and
   no object changes its role or name;
 - Space on "DPI level 5 on" sends its state-changed event;
 - a recording, with a key listener registered as Orca does, has real pauses; a short Escape is
   recorded and one held for a second ends the recording, unrecorded;
 - the record button stays one object whose name and pressed state change, told by events; the
   event list's hint while recording names only what works then, and the list says how the
   recording ended.
Exits 1 with what was wrong. Each reading of the tree is made in a fresh process (dump mode):
pyatspi keeps what it read once."""
import json
import subprocess
import sys
import time

import pyatspi

NAMES = {
    "en": dict(main="BUTTONS & DPI", advanced="ADVANCED", lighting="LIGHTING",
               dpi_on="DPI level 5 on", add="Add", record="Record", recording="Recording: stop",
               name_field="New macro name", events="Events of the macro",
               down=" down", up=" up", pause="pause ", escape="Escape",
               recording_hint="Recording: every key is recorded, Tab and Space too. Hold Escape "
                              "for one second to stop.",
               ended_by_escape="Recording ended: Escape held. "),
    "ko": dict(main="버튼 · DPI", advanced="고급 설정", lighting="조명",
               dpi_on="DPI 레벨 5 사용", add="추가", record="녹화", recording="녹화 중: 멈춤",
               name_field="새 매크로 이름", events="매크로 이벤트 목록",
               down=" 누름", up=" 뗌", pause="대기 ", escape="Escape",
               recording_hint="녹화 중: Tab과 Space를 포함해 모든 키가 녹화됩니다. 멈추려면 Esc를 "
                              "1초 동안 누르십시오.",
               ended_by_escape="녹화 끝: Esc를 길게 눌렀습니다. "),
}


def find_frame():
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        for app in desktop:
            if app is not None and app.name == "zantor":
                for frame in app:
                    if frame is not None and frame.name == "ZANTOR" and frame.childCount > 0:
                        return frame
        time.sleep(0.1)
    sys.exit("no zantor window with hot spots on the accessibility bus")


def dump():
    """Prints the window's children and the event list's lines, as JSON."""
    frame = find_frame()
    children, lines = [], []
    for c in frame:
        if c is None:
            continue
        states = c.getState()
        text = ""
        if c.getRoleName() in ("text", "entry"):
            text = c.queryText().getText(0, -1)
        children.append(dict(path=c.path, role=c.getRoleName(), name=c.name,
                             checked=states.contains(pyatspi.STATE_CHECKED),
                             description=c.description, text=text))
        if c.getRoleName() in ("list", "list box", "table", "tree table"):
            for item in c:
                if item is not None and item.name:
                    lines.append([c.name, item.name])
    print(json.dumps(dict(children=children, lines=lines)))


if len(sys.argv) > 1 and sys.argv[1] == "dump":
    dump()
    sys.exit(0)

language, event_log = sys.argv[1], sys.argv[2]
names = NAMES[language]
failures = []


def read_tree():
    # The tree may change while it is read (an object gone half-way): read it again.
    deadline = time.monotonic() + 30
    while True:
        done = subprocess.run([sys.executable, __file__, "dump"], capture_output=True, text=True,
                              timeout=60)
        if done.returncode == 0:
            return json.loads(done.stdout)
        if time.monotonic() > deadline:
            break
        time.sleep(0.5)
    sys.exit("the tree could not be read: " + done.stderr)


def wait_tree(what, test, seconds=15):
    deadline = time.monotonic() + seconds
    tree = read_tree()
    while not test(tree) and time.monotonic() < deadline:
        time.sleep(0.2)
        tree = read_tree()
    if not test(tree):
        failures.append("never: " + what)
    return tree


def events():
    with open(event_log, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if "\t" in line]


def wait_event(what, test, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if any(test(e) for e in events()):
            return True
        time.sleep(0.1)
    failures.append("no event: " + what)
    return False


def child(frame, name):
    for c in frame:
        if c is not None and c.name == name:
            return c
    return None


def act(name, action_names):
    """Runs the first of `action_names` that the object called `name` has."""
    frame = find_frame()
    target = child(frame, name)
    if target is None:
        failures.append("not listed: " + name)
        return False
    action = target.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in action_names:
            action.doAction(i)
            return True
    failures.append("%s has none of the actions %s" % (name, action_names))
    return False


def key(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=30)


def step(what):
    print("%s: %.1f s: %s" % (language, time.monotonic() - started, what), flush=True)


started = time.monotonic()


def by_name(tree):
    return {c["name"]: c for c in tree["children"]}


step("a toggle")
tree = read_tree()
before = by_name(tree)[names["dpi_on"]]["checked"] if names["dpi_on"] in by_name(tree) else None
if before is None:
    failures.append("not listed: " + names["dpi_on"])
else:
    act(names["dpi_on"], ("SetFocus", "setFocus"))
    key("key", "space")
    wait_event("state-changed of %s" % names["dpi_on"],
               lambda e: e[0] == "object:state-changed:checked" and e[2] == names["dpi_on"]
               and e[3] == str(int(not before)))
    wait_tree("%s changed" % names["dpi_on"],
              lambda t: by_name(t).get(names["dpi_on"], {}).get("checked") == (not before))

step("a page change")
seen = {c["path"]: (c["role"], c["name"]) for c in read_tree()["children"]}
mark = len(events())
act(names["lighting"], ("Toggle", "Press"))
wait_event("children-changed on the page change",
           lambda e: e[0].startswith("object:children-changed:remove"))
wait_event("children-changed adding the lighting page's objects",
           lambda e: e[0].startswith("object:children-changed:add"))
tree = wait_tree("the lighting page shown",
                 lambda t: by_name(t).get(names["lighting"], {}).get("checked"))
for c in tree["children"]:
    if c["path"] in seen and seen[c["path"]] != (c["role"], c["name"]):
        failures.append("object %s was %s and is now %s" % (c["path"], seen[c["path"]],
                                                             (c["role"], c["name"])))
if not any(c["role"] == "check box" for c in tree["children"]):
    failures.append("the lighting page lists no cycle colours")

step("a recording")
act(names["advanced"], ("Toggle", "Press"))
tree = wait_tree("the macro editor's controls listed",
                 lambda t: names["name_field"] in by_name(t) and names["events"] in by_name(t))
field = child(find_frame(), names["name_field"])
if field is not None:
    field.queryComponent().grabFocus()
    time.sleep(0.2)
    typed = "kb" + language
    key("key", "ctrl+a")  # the field shows the selected macro's name: type over it
    key("type", "--delay", "50", typed)
    # The bridge hands keys back late: the field has them all before Add is pressed.
    wait_tree("the name typed", lambda t: by_name(t).get(names["name_field"], {}).get("text") == typed)
    act(names["add"], ("Press",))
    record_path = by_name(read_tree()).get(names["record"], {}).get("path")
    recording_from = len(events())
    act(names["record"], ("Press",))
    tree = wait_tree("the record button says it records",
                     lambda t: by_name(t).get(names["recording"], {}).get("checked"))
    recording = by_name(tree).get(names["recording"], {})
    if recording.get("path") != record_path:
        failures.append("the record button became another object: %s, then %s"
                        % (record_path, recording.get("path")))
    hint = by_name(tree).get(names["events"], {}).get("description", "")
    if hint != names["recording_hint"]:
        failures.append("the event list's hint while recording is %r" % hint)
    wait_event("the record button's name change to %r" % names["recording"],
               lambda e: e[0] == "object:property-change:accessible-name"
               and e[5] == record_path and e[4] == names["recording"])
    wait_event("the record button's pressed state",
               lambda e: e[0].startswith("object:state-changed:") and e[5] == record_path
               and e[3] == "1")
    key("key", "--delay", "300", "a", "Escape", "b")
    key("keydown", "Escape")
    time.sleep(1.5)  # held for a second: the way out
    key("keyup", "Escape")
    tree = wait_tree("the recording ended", lambda t: names["record"] in by_name(t))
    lines = [line for (lst, line) in tree["lines"] if lst == names["events"]]
    expected_keys = ["A" + names["down"], "A" + names["up"], names["escape"] + names["down"],
                     names["escape"] + names["up"], "B" + names["down"], "B" + names["up"]]
    keys = [l for l in lines if not l.startswith(names["pause"])]
    if keys != expected_keys:
        failures.append("recorded %s, not %s" % (keys, expected_keys))
    pauses = [int(l[len(names["pause"]):].split()[0]) for l in lines
              if l.startswith(names["pause"])]
    # Keys 300 ms apart: the pauses between them are real, not 0.
    if len(pauses) < 5 or min(pauses[1::2]) < 100:
        failures.append("pauses %s are not the time between the keys" % pauses)
    print("%s: recorded %s" % (language, lines))
    wait_event("the record button's name back to %r" % names["record"],
               lambda e: e[0] == "object:property-change:accessible-name"
               and e[5] == record_path and e[4] == names["record"])
    wait_event("the event list telling that a long Escape ended the recording",
               lambda e: e[0] == "object:property-change:accessible-description"
               and e[2] == names["events"] and e[4].startswith(names["ended_by_escape"]))
    if any(e[0].startswith("object:children-changed") and e[4] in (names["record"],
                                                                   names["recording"])
           for e in events()[recording_from:]):
        failures.append("the record button was replaced by another object")
    if failures:
        print("events since the recording started:", file=sys.stderr)
        for e in events()[recording_from:]:
            if not e[0].startswith("focus") or e[1] != "list item":
                print("  " + " | ".join(e), file=sys.stderr)

if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
print("%s: OK" % language)
