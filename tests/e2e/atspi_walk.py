#!/usr/bin/python3
"""The program as a screen reader sees it: through AT-SPI, with real key presses from xdotool.

Listens for focus changes first, as a screen reader already running would, then starts the
program, reaches every page and window by its key, and walks each accessible tree: every showing
control a user acts on must have a role and a name, be reached by Tab, and every window must be a
frame or dialog with a title. Prints one line per problem and "accessibility: N problems".
Usage: atspi_walk.py <program> [arguments...]   (the environment is the program's)
Exit: 0 no problem, 1 problems, 77 no pyatspi or no accessibility bus.
"""
import os
import re
import signal
import subprocess
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    import pyatspi
except (ImportError, ValueError) as error:
    print(f"SKIP: pyatspi is missing ({error}; bash scripts/bootstrap installs python3-pyatspi)")
    sys.exit(77)

TITLE = "再訪問ノート"
# A step waits for its effect at most this long; it goes on as soon as the effect is there.
CEILING = 15.0
# A page switch takes milliseconds; a key that does not switch is found out sooner.
PAGE_CEILING = 5.0

# Roles a user acts on; a text only when it takes the keyboard or can be edited, a scroll bar only
# when it takes the keyboard (the ones inside a box belong to the box).
ACTIONABLE = {
    "push button", "toggle button", "check box", "radio button", "combo box", "list", "list box",
    "text", "entry", "password text", "spin button", "scroll bar", "slider", "table", "tree",
    "tree table", "page tab", "page tab list", "menu button", "link", "calendar",
}
KEEP_ONLY_IF_FOCUSABLE = {"text", "entry", "scroll bar"}
# Inside these the children are the control's own parts (items, its list, its scroll bars).
OWN_PARTS = {"combo box", "list", "list box", "table", "tree", "tree table", "text", "entry",
             "page tab list", "calendar"}
# What may take the keyboard without being a control of its own: a window, an item of a list, a
# text one can select with the mouse.
NOT_CONTROLS = {"frame", "dialog", "alert", "window", "application", "list item", "table cell",
                "tree item", "menu item", "page tab", "label", "static"}

# Captions that act on a click: the page buttons on every page, and each page's own. Such a
# caption exposed as anything but a button cannot be pressed by a screen reader.
PAGE_BUTTONS = ["表紙", "再訪問の記入", "登録 削除", "考察", "設定 出力", "ヘルプ", "終了"]
CLICKABLE = {
    "entry": ["＜＜選択へ", "次へ＞＞", "＋", "○", "－"],
    "entry (input)": ["＜＜選択へ", "次へ＞＞", "＋", "○", "－"],
    "registration": ["登録して次へ＞＞", "一時削除", "完全削除", "再登録"],
    "analysis": ["＜＜戻る", "次へ＞＞"],
    "settings": ["設定を保存", "テキスト出力"],
    "help": ["＜＜戻る", "次のページ＞＞"],
}
# The entry page's five "・・・" buttons, by their tips: calendar, time chart, three pick lists.
PICKERS = ["カレンダーの表示", "時間入力リストの表示", "お話内容リストの表示", "目標リストの表示", "予定リストの表示"]
# Headings that share a caption with a button of their page.
HEADINGS = {"settings": {"テキスト出力": 1}}

# Each page, its key, and a caption only it shows: the page is the window's child holding it.
PAGES = [
    ("cover", "F1", "再訪問の計画と記録"),
    ("entry", "F2", "記入したい人を選択してください"),
    ("registration", "F3", "新しい人を登録します"),
    ("analysis", "F4", "先回の情報"),
    ("settings", "alt+5", "設定する項目"),
    ("help", "F5", "次のページ＞＞"),
]

problems = []
reported = set()


def problem(where, role, name, path, what):
    """Once for each control and fault: the page buttons are met again on every page."""
    if path != "-" and (path, what) in reported:
        return
    reported.add((path, what))
    line = f"PROBLEM: {where}: {role} '{name}' at {path}: {what}"
    problems.append(line)
    print(line, flush=True)


began = time.monotonic()


def note(text):
    print(f"  [{time.monotonic() - began:4.1f} s] {text}", flush=True)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(condition, ceiling=CEILING):
    """The condition's value as soon as it holds; None after the ceiling."""
    end = time.monotonic() + ceiling
    while True:
        pump()
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(0.02)  # the polling step, not a wait for anything


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


# --- the accessible objects -------------------------------------------------------------------


def key_of(obj):
    """One object, the same however it was reached."""
    # One program on the bus: the object's path names it.
    return safe(lambda: obj.path)


def safe(call, default=None):
    try:
        return call()
    except Exception:
        return default


def role_of(obj):
    return safe(obj.getRoleName, "") or ""


def name_of(obj):
    return (safe(lambda: obj.name, "") or "").strip()


def states_of(obj):
    return safe(obj.getState)


def showing(obj):
    states = states_of(obj)
    return bool(states) and states.contains(pyatspi.STATE_SHOWING)


def focusable(obj):
    states = states_of(obj)
    return bool(states) and states.contains(pyatspi.STATE_FOCUSABLE)


def children(obj):
    count = safe(lambda: obj.childCount, 0) or 0
    return [c for c in (safe(lambda i=i: obj.getChildAtIndex(i)) for i in range(count)) if c is not None]


def walk(root, trail):
    """(object, role, name, path) for every object on show, its parents on show too."""
    found = []

    def visit(obj, path, depth):
        if depth > 40 or not showing(obj):
            return
        role = role_of(obj)
        found.append((obj, role, name_of(obj), path))
        if role in OWN_PARTS:
            return
        for index, child in enumerate(children(obj)):
            visit(child, f"{path}/{index}:{role_of(child) or '?'}", depth + 1)

    visit(root, trail, 0)
    return found


def actionable(entry):
    obj, role, _, _ = entry
    if role not in ACTIONABLE:
        return False
    if role in KEEP_ONLY_IF_FOCUSABLE:
        states = states_of(obj)
        return bool(states) and (states.contains(pyatspi.STATE_FOCUSABLE) or states.contains(pyatspi.STATE_EDITABLE))
    return True


def editable(obj):
    states = states_of(obj)
    return bool(states) and states.contains(pyatspi.STATE_EDITABLE)


def labelled(obj):
    relations = safe(obj.getRelationSet, []) or []
    return any(safe(r.getRelationType) == pyatspi.RELATION_LABELLED_BY for r in relations)


def squeeze(text):
    return re.sub(r"\s+", "", text)


# --- focus, as a screen reader follows it ---------------------------------------------------


class Focus:
    def __init__(self):
        self.current = None
        self.events = 0
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")

    def on_event(self, event):
        if event.detail1 == 1 and event.source is not None:
            self.current = event.source
            self.events += 1


focus = Focus()


def focused_now(obj):
    states = states_of(obj)
    return bool(states) and states.contains(pyatspi.STATE_FOCUSED)


keyboard_window = None


def press(window_id, key):
    """A real key press and release, into the given X window."""
    global keyboard_window
    # No window manager: the keyboard stays where it was put, unless the program moves it.
    if window_id and window_id != keyboard_window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id], capture_output=True, timeout=CEILING)
        keyboard_window = window_id
    xdotool("key", "--clearmodifiers", key)


def keyboard_moved():
    """A window opened or closed: the program may have given it the keyboard."""
    global keyboard_window
    keyboard_window = None


def tab_once(window_id):
    """The object focused after one Tab, or None when the focus did not move."""
    before = focus.events
    previous = key_of(focus.current) if focus.current is not None else None
    press(window_id, "Tab")
    moved = wait_until(lambda: focus.events > before and key_of(focus.current) != previous, ceiling=3.0)
    if not moved:
        return None
    # Let a burst of focus events settle on the last one.
    wait_until(lambda: focus.current is not None and focused_now(focus.current), ceiling=3.0)
    return focus.current


def inside(obj, root):
    target = key_of(root)
    for _ in range(60):
        if obj is None:
            return False
        if key_of(obj) == target:
            return True
        obj = safe(lambda o=obj: o.parent)
    return False


ITEM_ROLES = {"table cell", "list item", "tree item"}


def stop_of(obj):
    """The Tab stop an object stands for: a list's, tree's or table's item for the view that holds
    it (a screen reader may be told of the item one time and of the view the next)."""
    holder = obj
    for _ in range(5):
        if holder is None or role_of(holder) not in ITEM_ROLES:
            break
        holder = safe(lambda o=holder: o.parent)
    return holder if holder is not None and role_of(holder) in ACTIONABLE else obj


def tab_cycle(window_id, limit, root=None):
    """Every object Tab reaches, in order, from the focused one until the focus comes back to it;
    and what went wrong, if anything."""
    start = focus.current if focus.current is not None and focused_now(focus.current) else None
    if start is not None and root is not None and not inside(start, root):
        start = None  # the keyboard of another window
    if start is not None:
        start = stop_of(start)
    reached = [start] if start is not None else []
    seen = {key_of(o) for o in reached}
    for _ in range(limit):
        obj = tab_once(window_id)
        obj = stop_of(obj) if obj is not None else None
        if obj is None:
            # Tab left the focus where it was: one control alone takes the keyboard, or none.
            if len(reached) <= 1:
                return reached, None
            return reached, "the focus does not move on with Tab"
        k = key_of(obj)
        if k in seen:
            if k == key_of(reached[0]):
                return reached, None
            return reached, f"Tab comes back to '{name_of(obj)}' ({role_of(obj)}) without passing the first again"
        seen.add(k)
        reached.append(obj)
    return reached, f"Tab did not come back to the first control within {limit} presses"


def reached_with_holders(reached):
    """The objects Tab reached and what holds them: the keyboard on a calendar's day is on the
    calendar too."""
    keys = set()
    for obj in reached:
        for _ in range(60):
            if obj is None or key_of(obj) in keys:
                break
            keys.add(key_of(obj))
            if role_of(obj) in ("frame", "dialog", "window", "application"):
                break
            obj = safe(lambda o=obj: o.parent)
    return keys


def tab_to(window_id, test, limit=60):
    """Presses Tab until the focused object passes the test; it, or None."""
    if focus.current is not None and test(focus.current) and focused_now(focus.current):
        return focus.current
    first = None
    for _ in range(limit):
        obj = tab_once(window_id)
        if obj is None:
            return None
        if test(obj):
            return obj
        if first is None:
            first = key_of(obj)
        elif key_of(obj) == first:
            return None
    return None


# --- the checks -------------------------------------------------------------------------------


def check_window(where, window, trail):
    role, name = role_of(window), name_of(window)
    if role not in ("frame", "dialog", "alert", "window"):
        problem(where, role, name, trail, "a window not exposed as a frame or dialog")
    if not name:
        problem(where, role, name, trail, "a window without a title")


def check_controls(where, root, trail, window_id, clickable=(), headings=None):
    """Roles, names and Tab for everything on show under root."""
    shown = walk(root, trail)
    controls = [e for e in shown if actionable(e)]
    # Something that takes the keyboard but says it is no control (a drawing area, a caption):
    # a screen reader cannot tell what it is.
    for entry in shown[1:]:
        obj, role, name, path = entry
        if role not in ACTIONABLE and role not in NOT_CONTROLS and focusable(obj):
            problem(where, role or "(no role)", name, path, "takes the keyboard without the role of a control")
            controls.append(entry)
    for obj, role, name, path in controls:
        if not name:
            problem(where, role, name, path, "no accessible name")
        elif (role == "combo box" and not labelled(obj)
              and name in {name_of(i) for part in children(obj) for i in children(part)}):
            # On Linux Qt names a drop-down by its current entry; a screen reader says what it
            # chooses from the label it is linked to.
            problem(where, role, name, path, "named only by its current entry, not by what it chooses")
        if role in ("text", "entry") and editable(obj) and not labelled(obj):
            note(f"{where}: {role} '{name}' at {path} is not linked to a label (labelled-by)")
    headings = headings or {}
    for caption in sorted(set(clickable)):
        labels = [e for e in shown if squeeze(e[2]) == squeeze(caption) and e[1] not in ACTIONABLE]
        for obj, role, name, path in labels[headings.get(caption, 0):]:
            problem(where, role, name, path, "acts on a click but is not exposed as a button")
        controls += labels[headings.get(caption, 0):]
    reached, stuck = tab_cycle(window_id, limit=len(controls) + 25, root=root)
    if stuck:
        last = reached[-1] if reached else focus.current
        problem(where, role_of(last) if last is not None else "-", name_of(last) if last is not None else "",
                "-", stuck)
    reached_keys = reached_with_holders(reached)
    for obj, role, name, path in controls:
        states = states_of(obj)
        # A control that cannot be used now is rightly passed over.
        enabled = bool(states) and states.contains(pyatspi.STATE_ENABLED)
        if enabled and key_of(obj) not in reached_keys:
            problem(where, role, name, path, "Tab does not reach it")
    note(f"{where}: {len(controls)} controls on show, Tab reaches {len(reached)}: "
         + ", ".join(f"{role_of(o)} '{name_of(o)}'" for o in reached))
    return shown


def main():
    command = sys.argv[1:]
    if not command:
        print("usage: atspi_walk.py <program> [arguments...]")
        return 2
    desktop = safe(lambda: pyatspi.Registry.getDesktop(0))
    if desktop is None:
        print("SKIP: the accessibility bus does not answer")
        return 77
    pump()

    # Stopped from outside, it still ends the program it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    # The listener is already there when the program starts, as a running screen reader is.
    program = subprocess.Popen(command, stdout=sys.stderr, stderr=sys.stderr, start_new_session=True)
    try:
        return run(desktop, program)
    finally:
        if program.poll() is None:
            try:
                os.killpg(program.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                program.wait(timeout=CEILING)
            except subprocess.TimeoutExpired:
                os.killpg(program.pid, signal.SIGKILL)
                program.wait()


def application(desktop):
    for app in children(desktop):
        if safe(app.get_process_id) == main_pid or name_of(app) == "revisit":
            for window in children(app):
                if name_of(window).startswith(TITLE) and showing(window):
                    return app
    return None


def windows_of(app):
    return [w for w in children(app) if showing(w)]


def run(desktop, program):
    global main_pid
    main_pid = program.pid
    app = wait_until(lambda: application(desktop))
    if app is None:
        problem("start", "application", "revisit", "-", "the program did not appear on the accessibility bus")
        return finish()
    # Read every state afresh: what the library caches can miss a page being hidden.
    safe(lambda: app.set_cache_mask(Atspi.Cache.NONE))
    note("the program is on the accessibility bus")
    main = [w for w in children(app) if name_of(w).startswith(TITLE)][0]
    trail = f"{role_of(main)}'{name_of(main)}'"
    check_window("main window", main, trail)

    window_id = wait_until(lambda: xdotool("search", "--onlyvisible", "--name", f"^{TITLE}$").split("\n")[0])
    if not window_id:
        problem("start", "frame", TITLE, "-", "no X window with the title")
        return finish()
    # The controls appear although the listener was there first.
    if not wait_until(lambda: any(actionable(e) for e in walk(main, trail))):
        problem("start", role_of(main), name_of(main), trail, "no control on show with a listener already running")

    def page_of(landmark):
        for index, child in enumerate(children(main)):
            if any(name_of(o) == landmark for o in children(child)):
                return child, f"{trail}/{index}:{role_of(child)}"
        return None, None

    pages = {}
    for where, key, landmark in PAGES:
        page, path = page_of(landmark)
        if page is None:
            problem(where, "-", landmark, trail, "no page holds this caption")
            continue
        pages[where] = (page, path, key)

    def only_showing(where):
        page = pages[where][0]
        return showing(page) and not any(showing(p[0]) for w, p in pages.items() if w != where)

    # Every page, reached by its key.
    for where, (page, path, key) in pages.items():
        press(window_id, key)
        if not wait_until(lambda: only_showing(where), ceiling=PAGE_CEILING):
            problem(where, role_of(page), name_of(page), path, f"{key} does not show this page")
            # Still looked at, reached with the mouse, so that its own faults are known too.
            if not (click_page_button(main, trail, PAGE_BUTTONS[[p[0] for p in PAGES].index(where)])
                    and wait_until(lambda: only_showing(where))):
                continue
        # Alt+5 brings the settings page's lists and boxes on show with it.
        if where == "settings" and not wait_until(lambda: any(actionable(e) for e in walk(page, path))):
            problem(where, role_of(page), name_of(page), path, f"{key} shows the page without its controls")
        check_controls(where, main, trail, window_id, PAGE_BUTTONS + CLICKABLE.get(where, []),
                       HEADINGS.get(where))
        if where == "entry":
            check_entry_input(main, trail, window_id)

    note("pages walked")
    check_key_effects(main, trail, window_id, pages, only_showing)
    check_windows(app, main, trail, window_id, pages)
    check_question(app, main, trail, window_id, pages, only_showing)
    return finish()


def click_page_button(main, trail, caption):
    """A click of the mouse on the page button with this caption; False when there is none."""
    for obj, role, name, path in walk(main, trail):
        if squeeze(caption) in squeeze(name) and role in ("label", "push button") and click(obj):
            note(f"page button '{name}' clicked with the mouse")
            return True
    return False


def check_entry_input(main, trail, window_id):
    """The entry page's inputs: a person chosen in the list, then F8."""
    lst = tab_to(window_id, lambda o: role_of(o) == "list")
    if lst is None:
        problem("entry (input)", "list", "", trail, "Tab does not reach the list of people")
        return
    press(window_id, "Down")
    press(window_id, "F8")

    def inputs_on_show():
        return any(name_of(o) == "日付" and role_of(o) == "label" for o, *_ in walk(main, trail))

    if not wait_until(inputs_on_show):
        problem("entry (input)", "list", name_of(lst), trail, "a person chosen with the keys and F8 do not open the inputs")
        return
    check_controls("entry (input)", main, trail, window_id, PAGE_BUTTONS + CLICKABLE["entry (input)"])
    for index, tip in enumerate(PICKERS):
        check_picker(main, trail, window_id, index, tip)
    press(window_id, "F7")


def extents(obj):
    return safe(lambda: obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


EDGE = 4  # pixels: a pop-up that only touches a control's edge leaves it in sight


def overlap(a, b):
    if a is None or b is None or min(a.width, a.height, b.width, b.height) <= 0:
        return False
    shared_width = min(a.x + a.width, b.x + b.width) - max(a.x, b.x)
    shared_height = min(a.y + a.height, b.y + b.height) - max(a.y, b.y)
    return shared_width > EDGE and shared_height > EDGE


def click(obj):
    box = extents(obj)
    if box is None or box.width <= 0:
        return False
    xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")
    return True


def check_picker(main, trail, window_id, index, tip):
    """A pick list, calendar or time chart of the entry page, opened by its button: it is a named
    control with named parts, and what it covers neither takes the focus nor counts as on show."""
    where = f"entry ({tip})"
    shown = walk(main, trail)
    buttons = [e for e in shown if e[1] == "push button" and e[2] in (tip, "・・・")]
    button = next((e for e in buttons if e[2] == tip), buttons[index] if len(buttons) == 5 else None)
    if button is None:
        problem(where, "push button", tip, trail, "no button opens it")
        return
    before = {key_of(e[0]) for e in shown}
    if tab_to(window_id, lambda o: key_of(o) == key_of(button[0])) is not None:
        press(window_id, "space")
    elif click(button[0]):
        note(f"{where}: opened with the mouse (no key reaches its button)")
    else:
        return
    popup = wait_until(lambda: [e for e in walk(main, trail) if key_of(e[0]) not in before])
    if not popup:
        problem(where, button[1], button[2], button[3], "its button shows nothing")
        return
    obj, role, name, path = popup[0]
    note(f"{where}: {role} '{name}' with {len(popup) - 1} parts on show")
    if role not in ACTIONABLE:
        problem(where, role, name, path, "takes clicks without the role of a control")
    if not name:
        problem(where, role, name, path, "no accessible name")
    for part, part_role, part_name, part_path in popup[1:]:
        if not part_name and part_role not in ("filler", "panel", "scroll bar"):
            problem(where, part_role, part_name, part_path, "a part without a name")
    if role in ("list", "list box"):
        for item in children(obj):
            if showing(item) and not name_of(item):
                problem(where, role_of(item), "", path, "an entry without a name")
    area = extents(obj)
    covered = [e for e in walk(main, trail) if actionable(e) and key_of(e[0]) != key_of(obj)
               and key_of(e[0]) not in {key_of(p[0]) for p in popup} and overlap(extents(e[0]), area)]
    for c_obj, c_role, c_name, c_path in covered:
        note(f"{where}: {c_role} '{c_name}' at {c_path} is covered by it and still reported as on show")
    reached, stuck = tab_cycle(window_id, limit=60)
    reached_keys = reached_with_holders(reached)
    note(f"{where}: Tab reaches {len(reached)}: " + ", ".join(f"{role_of(o)} '{name_of(o)}'" for o in reached)
         + (f" ({stuck})" if stuck else ""))
    for c_obj, c_role, c_name, c_path in covered:
        if key_of(c_obj) in reached_keys:
            problem(where, c_role, c_name, c_path, f"covered by the open {role} of '{tip}', and Tab still gives it the focus")
    if key_of(obj) not in reached_keys:
        problem(where, role, name, path, "Tab does not reach it")
    # Its button again closes it.
    if tab_to(window_id, lambda o: key_of(o) == key_of(button[0])) is not None:
        press(window_id, "space")
    else:
        click(button[0])
    if not wait_until(lambda: not showing(obj)):
        problem(where, role, name, path, "its button does not close it again")


def check_key_effects(main, trail, window_id, pages, only_showing):
    # With no function keys, the page buttons' mnemonics reach every page (Alt+5 is met above,
    # Alt+7 would end the program).
    for where, key in (("cover", "alt+1"), ("entry", "alt+2"), ("registration", "alt+3"), ("analysis", "alt+4"),
                       ("help", "alt+6")):
        if where in pages:
            # From another page, so that the key's effect cannot be mistaken for where one was.
            other = "help" if where != "help" else "cover"
            press(window_id, pages[other][2])
            wait_until(lambda: only_showing(other))
            press(window_id, key)
            if not wait_until(lambda: only_showing(where), ceiling=PAGE_CEILING):
                problem(where, role_of(pages[where][0]), "", pages[where][1], f"{key} does not show this page")
    note("the mnemonics tried")

    # Space on the page button that has the keyboard switches the page.
    if "analysis" in pages:
        press(window_id, "F1")
        wait_until(lambda: only_showing("cover"))
        button = tab_to(window_id, lambda o: role_of(o) == "push button" and "考察" in squeeze(name_of(o)))
        if button is None:
            problem("cover", "push button", "考察", trail, "Tab does not reach the page button 考察, so Space cannot press it")
        else:
            press(window_id, "space")
            if not wait_until(lambda: only_showing("analysis")):
                problem("cover", role_of(button), name_of(button), trail, "Space on the page button does not show its page")
            else:
                note("Space on the page button 考察 shows the analysis page")

    # F5 then Right turns the help page: its number changes.
    if "help" in pages:
        page, path, _ = pages["help"]
        press(window_id, "F5")
        wait_until(lambda: only_showing("help"))
        numbers = lambda: [name_of(o) for o, *_ in walk(page, path) if re.fullmatch(r"[0-9０-９]+(\s*/\s*[0-9０-９]+)?", name_of(o))]
        before = wait_until(numbers)
        press(window_id, "Right")
        after = wait_until(lambda: (numbers() != before) and numbers())
        if not before or not after:
            problem("help", "label", " ".join(before or []), path, "Right does not change the help page's number")
        else:
            note(f"Right turns the help page: {before} -> {after}")


def check_windows(app, main, trail, window_id, pages):
    """Each window of its own: opened by its key, a frame or dialog with a title, its controls."""

    def cover_button(words):
        return lambda o: role_of(o) == "push button" and words in name_of(o)

    openers = [
        ("search window", "ctrl+f", None),
        ("conflict window", "ctrl+shift+k", None),
        ("person list window", "space",
         lambda o: role_of(o) == "push button" and re.search(r"[1-9１-９][0-9０-９]*人$", name_of(o))),
        ("when-at-home window", "space", cover_button("会える時間帯")),
        ("backups window", "space", cover_button("控え")),
    ]
    for where, key, button in openers:
        press(window_id, "F1")
        wait_until(lambda: showing(pages["cover"][0]) if "cover" in pages else True)
        before = {key_of(w) for w in windows_of(app)}
        if button is not None:
            target = tab_to(window_id, button)
            if target is None:
                problem(where, "push button", "", trail, "Tab does not reach the cover button that opens it")
                continue
        press(window_id, key)
        keyboard_moved()
        window = wait_until(lambda: next((w for w in windows_of(app) if key_of(w) not in before), None))
        if window is None:
            problem(where, "-", "", trail, f"{key} does not open it")
            continue
        index = next((i for i, w in enumerate(children(app)) if key_of(w) == key_of(window)), "?")
        path = f"application/{index}:{role_of(window)}'{name_of(window)}'"
        check_window(where, window, path)
        own_id = None
        if name_of(window):
            own_id = wait_until(lambda: xdotool("search", "--onlyvisible", "--name", f"^{re.escape(name_of(window))}$").split("\n")[0], ceiling=5)
        own_id = own_id or xdotool("getwindowfocus")
        # Tab starts from whatever the window gave the keyboard to.
        check_controls(where, window, path, own_id)
        press(own_id, "Escape")
        if not wait_until(lambda: not showing(window), ceiling=3.0):
            note(f"{where}: Escape does not close it; its button 閉じる does")
            if tab_to(own_id, lambda o: role_of(o) == "push button" and name_of(o) == "閉じる") is not None:
                press(own_id, "space")
            if not wait_until(lambda: not showing(window)):
                problem(where, role_of(window), name_of(window), path, "no key closes it")
        keyboard_moved()


def check_question(app, main, trail, window_id, pages, only_showing):
    """A question box, as one meets it: a name typed on the registration page, then F2."""
    where = "question box"
    if "registration" not in pages:
        return
    page, path, _ = pages["registration"]
    press(window_id, "F3")
    if not wait_until(lambda: only_showing("registration")):
        return
    parts = children(page)
    label = next((o for o in parts if role_of(o) == "label" and name_of(o) == "名前"), None)
    # The box the label names, or the one after it where nothing links them.
    boxes = [o for o in parts if role_of(o) == "text" and editable(o)]
    box = next((b for b in boxes if name_of(b) == "名前"), None)
    if box is None and label is not None and label in parts and parts.index(label) + 1 < len(parts):
        box = parts[parts.index(label) + 1]
    if box is None or tab_to(window_id, lambda o: key_of(o) == key_of(box)) is None:
        problem(where, "text", "名前", path, "Tab does not reach the name box")
        return
    before = {key_of(w) for w in windows_of(app)}
    xdotool("type", "--delay", "20", "Kato")
    if not wait_until(lambda: "Kato" in (safe(lambda: box.queryText().getText(0, -1), "") or "")):
        problem(where, role_of(box), name_of(box), path, "the typed name does not show in the name box")
        return
    press(window_id, "F2")
    keyboard_moved()
    window = wait_until(lambda: next((w for w in windows_of(app) if key_of(w) not in before), None))
    if window is None:
        problem(where, "-", "", trail, "F2 after a typed name does not ask whether to save")
        return
    path = f"application/{role_of(window)}'{name_of(window)}'"
    check_window(where, window, path)
    if role_of(window) not in ("dialog", "alert"):
        problem(where, role_of(window), name_of(window), path, "a question not exposed as a dialog or alert")
    said = [n for o, r, n, _ in walk(window, path) if r in ("label", "static") and len(n) > 1]
    if not said:
        problem(where, role_of(window), name_of(window), path, "the question's text is not on show")
    else:
        note(f"question box '{name_of(window)}': {' / '.join(said)}")
    press(xdotool("getwindowfocus"), "Escape")
    keyboard_moved()
    if not wait_until(lambda: not showing(window)):
        problem(where, role_of(window), name_of(window), path, "Escape does not close it")


def finish():
    print(f"accessibility: {len(problems)} problems ({time.monotonic() - began:.1f} s)", flush=True)
    return 1 if problems else 0


main_pid = None

if __name__ == "__main__":
    sys.exit(main())
