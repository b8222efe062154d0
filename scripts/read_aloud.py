#!/usr/bin/python3
# Reads the running program through AT-SPI, as a screen reader does: the
# general page (connected to the simulated unit through its own buttons), the
# totaliser dialog of a flow meter before and after a write, and the real-time
# view. Each visible widget but the containers is printed as
# "role | name | text/value/description" (and the label it is labelled by); a
# display nobody could read (no name and no text) and a field without a name
# are flagged "!!", and so is a display whose change sent no event after which
# it reads its new value. The production-test pages have no row in the
# navigation tree, so a user never reaches them: they are not read.
# Started by read-aloud.sh, inside the session it sets up.
#
#   read_aloud.py <language number: 1 Spanish, 2 English> <Lang.txt>
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)
LANG = int(sys.argv[1])
STATES = Atspi.StateType
problems = []
events = []


def load_texts(path):
    """Spanish text -> text of language LANG, from the program's Lang.txt."""
    table = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            parts = line.rstrip("\r\n").strip("{}").split("}{")
            if len(parts) >= LANG:
                table[parts[0]] = parts[LANG - 1]
    return table


TEXTS = load_texts(sys.argv[2])


def tr(spanish):
    return TEXTS.get(spanish, spanish) or spanish


def pump(seconds):
    """Lets AT-SPI events arrive for `seconds`."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        while ctx.pending():
            ctx.iteration(False)
        time.sleep(0.02)


def wait_for(what, find, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = find()
        except GLib.Error:
            found = None
        if found:
            return found
        pump(0.2)
    raise SystemExit(f"read_aloud: gave up waiting for {what}")


def children(a):
    try:
        n = a.get_child_count()
    except GLib.Error:
        return
    for i in range(n):
        try:
            c = a.get_child_at_index(i)
        except GLib.Error:
            continue
        if c is not None:
            yield c


def walk(a, showing_only=True):
    for c in children(a):
        try:
            states = c.get_state_set()
        except GLib.Error:
            continue
        if showing_only and not states.contains(STATES.SHOWING):
            continue
        yield c
        # A table's cells are its rows, not widgets of the page.
        if c.get_role() not in (Atspi.Role.TABLE, Atspi.Role.TREE_TABLE, Atspi.Role.TREE, Atspi.Role.LIST):
            yield from walk(c, showing_only)


def app():
    desk = Atspi.get_desktop(0)
    for a in children(desk):
        if a.get_name() == "ostrel":
            return a
    return None


def find(root, role, name=None, showing_only=True):
    for a in walk(root, showing_only):
        if a.get_role_name() == role and (name is None or a.get_name() == name):
            return a
    return None


def text_of(a):
    if "Text" not in a.get_interfaces():
        return None
    return Atspi.Text.get_text(a, 0, Atspi.Text.get_character_count(a))


def value_of(a):
    return Atspi.Value.get_current_value(a) if "Value" in a.get_interfaces() else None


def line(a):
    """What a reader gets from `a`, and the line that prints it."""
    role, name, desc = a.get_role_name(), a.get_name() or "", a.get_description() or ""
    text, value = text_of(a), value_of(a)
    shown = []
    if text is not None:
        shown.append(f"text={text!r}")
    if value is not None:
        shown.append(f"value={value:g}")
    if desc:
        shown.append(f"description={desc!r}")
    # Fields read their caption from the label that names them.
    for r in a.get_relation_set():
        if r.get_relation_type() == Atspi.RelationType.LABELLED_BY and r.get_n_targets():
            shown.append(f"labelled-by={r.get_target(0).get_name()!r}")
    return role, name, text, value, desc, f"{role} | {name} | {' '.join(shown) or '-'}"


DISPLAYS = {"label", "static", "indicator", "progress bar", "level bar", "unknown"}  # Qt 6.4 gives LEDs "unknown"
FIELDS = {"text", "entry", "password text", "spin button", "combo box", "list", "tree", "table", "slider"}
CONTAINERS = {"filler", "panel", "frame", "layered pane", "page tab list", "scroll pane", "internal frame",
              "dialog", "tool bar", "menu bar", "scroll bar", "table cell", "table column header", "grouping",
              "separator", "list item", "viewport"}


def read_window(title, root):
    print(f"--- {title}")
    for a in walk(root):
        role, name, text, value, desc, out = line(a)
        if role in CONTAINERS and not desc:
            continue
        flag = ""
        if role in DISPLAYS and not name.strip() and not (text or "").strip() and not desc.strip() and value is None:
            flag = "   !! unreadable: no name, no text"
        elif role in FIELDS and not name.strip():
            flag = "   !! field without a name"
        elif role == "image" and not name.strip():
            flag = "   (an image without a name: a reader says only \"image\")"
        if flag.startswith("   !!"):
            problems.append(f"{title}: {out}{flag}")
        print(out + flag)


def action(a, wanted):
    for i in range(Atspi.Action.get_n_actions(a)):
        if Atspi.Action.get_action_name(a, i).lower() == wanted.lower():
            return Atspi.Action.do_action(a, i)
    raise SystemExit(f"read_aloud: {a.get_role_name()} {a.get_name()!r} has no action {wanted}")


def click(a, double=False):
    """A mouse click on the middle of `a` (tree rows answer clicks, not actions)."""
    e = Atspi.Component.get_extents(a, Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(e.x + e.width // 2, e.y + e.height // 2, "b1d" if double else "b1c")
    pump(0.5)


def open_page(tree, *path):
    """Clicks the navigation rows `path` ("Caudalimetros", "0"): each but the
    last is a branch, opened with a double click."""
    cells = [c for c in children(tree) if c.get_role_name() == "table cell"]
    start = 0
    for depth, key in enumerate(path):
        name = tr(key)
        pos = next((i for i in range(start, len(cells)) if cells[i].get_name() == name), None)
        if pos is None:
            raise SystemExit(f"read_aloud: no row {name!r} in the navigation tree")
        last = depth == len(path) - 1
        click(cells[pos], double=not last)
        if not last:
            cells = wait_for(f"rows under {name}", lambda: [c for c in children(tree) if c.get_role_name() == "table cell"]
                             if len(list(children(tree))) > len(cells) + 1 else None)
        start = pos + 1


def on_event(e):
    try:
        who = f"{e.source.get_role_name()} {e.source.get_name()!r}"
    except GLib.Error:
        who = "?"
    data = e.any_data
    if not isinstance(data, str):
        # Qt 6.4's bridge sends a reference to the object, not the new text:
        # a reader reads the changed property from the object.
        try:
            if e.type.endswith("accessible-name"):
                data = e.source.get_name()
            elif e.type.endswith("accessible-description"):
                data = e.source.get_description()
            elif "Value" in e.source.get_interfaces():
                data = f"{Atspi.Value.get_current_value(e.source):g}"
        except GLib.Error:
            data = "?"
    events.append((e.source, e.type.replace("object:property-change:", ""), str(data), who))


def announced(a):
    return [f"{t}: {d!r}" for s, t, d, _ in events if s == a]


def watch(root):
    """The displays of `root` and what they read now; events from here on."""
    events.clear()
    return {a: line(a)[-1] for a in walk(root) if a.get_role_name() in DISPLAYS}


def told(title, watched):
    """Prints each watched display that changed with the events it sent and
    what the changed property read then; a change after which no event's
    property read the new value is flagged: a reader would not hear it."""
    print(f"--- {title}: displays that changed, and what their events carried")
    for a, before in watched.items():
        _, name, text, value, desc, out = line(a)
        if out == before:
            continue
        said = announced(a)
        shown = (text or desc or (f"{value:g}" if value is not None else "")).strip()
        print(f"{out}  <- {'; '.join(said) or 'nothing'}")
        if not any(shown in s for s in said):
            problems.append(f"{title}: {name!r} now shows {shown!r}; no event carried it")


def main():
    ostrel = wait_for("the program on the accessibility bus", app)
    listener = Atspi.EventListener.new(on_event)
    for kind in ("object:property-change:accessible-name", "object:property-change:accessible-description",
                 "object:property-change:accessible-value", "object:value-changed", "object:text-changed"):
        listener.register(kind)
    main = wait_for("the main window", lambda: find(ostrel, "frame"))
    print(f"=== language {LANG}: {main.get_name()}")
    tree = wait_for("the navigation tree", lambda: find(main, "tree"))

    # The general page: the port the scan found, then "Iniciar comunicacion".
    open_page(tree, "General")
    start = wait_for("the start button", lambda: find(main, "push button", tr("Iniciar comunicacion")))
    port = next(a for a in walk(main) if a.get_role_name() == "combo box" and a.get_name().startswith("COM"))
    print(f"port choice: {line(port)[-1]}")
    action(start, "Press")
    wait_for("the connection", lambda: find(main, "push button", tr("Cerrar comunicacion")), 30)
    pump(3)  # the device information arrives after the connection
    read_window("General", main)

    # A flow meter's totaliser dialog: read, write a new count, read again.
    open_page(tree, "Caudalimetros", "0")
    change = wait_for("the totaliser button", lambda: find(main, "push button", tr("Modificar")))
    action(change, "Press")
    dialog = wait_for("the totaliser dialog",
                      lambda: next((w for w in children(ostrel) if w.get_role_name() == "dialog"), None))
    pump(2)
    read_window("Totaliser: before the write", dialog)
    watched = watch(dialog)
    entry = find(dialog, "text")
    # Another count in each language: the simulated unit keeps the last one.
    count = str(1500 + 1100 * (LANG - 1))
    Atspi.EditableText.set_text_contents(entry, count)
    action(find(dialog, "push button", tr("Actualizar")), "Press")
    pump(3)
    read_window(f"Totaliser: after writing {count}", dialog)
    told("Totaliser", watched)
    cancel = find(dialog, "push button", tr("Salir"))
    action(cancel, "Press")
    pump(1)

    # The real-time view, after a few polls.
    open_page(tree, "T.Real")
    pump(3)
    read_window("Real time", main)
    watched = watch(main)
    pump(3)  # the view polls the unit; its clock moves on
    told("Real time", watched)

    print("=== problems:" if problems else "=== everything visible reads")
    for p in problems:
        print("  " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
