#!/usr/bin/python3
"""Reads a running program through the desktop's accessibility bus, as a
screen reader does: its windows' trees of roles, names and states, and the
events it sends.

Started by the AT-SPI program tests (AtspiReader.cpp) with the process id
of the program to read. It answers one JSON request per line on standard
input with one JSON line on standard output; the first line it writes says
that it found the program ({"ready": true}) or why not.

Requests ("op" and its arguments):
  tree        path (child indices from the application), depth, maxChildren,
              skipRoles: the node there and its children, as {"role", "name",
              "description", "states", "path", "childCount", "children"},
              with "table" ({"rows", "columns", "selectedRows"}) on a table
              and "selected" (the selected children's indices) on a node that
              offers a selection; the children of a node whose role is in
              skipRoles are not read.
  listen      events (AT-SPI event types): collects those events from now on.
  clear       forgets the events collected so far.
  events      the events collected so far.
  waitEvent   type, and any of role, name, detail1, timeoutMs: the first
              collected event that matches (collected before or while it
              waits), or {"ok": false, "seen": [...]} once the time is over.
  action      path, name: performs the node's action of that name.
  select      path, index: selects the node's child through its selection.
Every answer has "ok"; a failed one has "error".
"""

import json
import os
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402


def write(answer):
    sys.stdout.write(json.dumps(answer) + "\n")
    sys.stdout.flush()


def role_of(node):
    try:
        return node.getRoleName()
    except Exception:
        return "?"


def name_of(node):
    try:
        return node.name or ""
    except Exception:
        return "?"


def states_of(node):
    try:
        return sorted(pyatspi.stateToString(s) for s in node.getState().getStates())
    except Exception:
        return []


class Reader:
    def __init__(self, pid):
        self.pid = pid
        self.app = None
        self.events = []
        self.listening = set()
        self.waiter = None
        self.pending = b""

    # --- The program

    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def node_at(self, path):
        node = self.app
        for index in path:
            if node is None or index < 0 or index >= node.childCount:
                raise LookupError("no child %d on the way to %s" % (index, path))
            node = node.getChildAtIndex(index)
        if node is None:
            raise LookupError("nothing at %s" % (path,))
        return node

    def describe(self, node, path, depth, max_children, skip_roles):
        # Each read is a call into the program: only what a role offers is asked.
        count = node.childCount
        role = role_of(node)
        described = {
            "role": role,
            "name": name_of(node),
            "description": node.description or "",
            "states": states_of(node),
            "path": path,
            "childCount": count,
        }
        if role in ("combo box", "text", "entry"):
            try:
                text = node.queryText()
                described["text"] = text.getText(0, text.characterCount)
            except NotImplementedError:
                pass
        if role in ("table", "tree", "tree table"):
            try:
                table = node.queryTable()
                described["table"] = {
                    "rows": table.nRows,
                    "columns": table.nColumns,
                    "selectedRows": list(table.getSelectedRows()),
                }
            except NotImplementedError:
                pass
        if role in ("list", "page tab list", "menu", "tree", "table", "tree table") and count <= max_children:
            try:
                selection = node.querySelection()
                chosen = []
                for index in range(selection.nSelectedChildren):
                    child = selection.getSelectedChild(index)
                    if child is not None:
                        chosen.append(child.getIndexInParent())
                described["selected"] = chosen
            except NotImplementedError:
                pass
        children = []
        if depth > 0 and described["role"] not in skip_roles:
            for index in range(min(count, max_children)):
                child = node.getChildAtIndex(index)
                if child is None:
                    continue
                children.append(self.describe(child, path + [index], depth - 1, max_children, skip_roles))
        described["children"] = children
        return described

    # --- Events

    def on_event(self, event):
        source = event.source
        record = {
            "type": event.type,
            "detail1": event.detail1,
            "detail2": event.detail2,
            "role": role_of(source),
            "name": name_of(source),
        }
        try:
            record["index"] = source.getIndexInParent()
            parent = source.parent
            record["parentRole"] = role_of(parent) if parent is not None else ""
            record["parentName"] = name_of(parent) if parent is not None else ""
        except Exception:
            pass
        self.events.append(record)
        self.check_waiter()

    def matches(self, record, wanted):
        if not record["type"].startswith(wanted["type"]):
            return False
        for key in ("role", "name", "detail1", "parentRole", "parentName"):
            if key in wanted and record.get(key) != wanted[key]:
                return False
        return True

    def check_waiter(self):
        if self.waiter is None:
            return
        wanted, timer = self.waiter
        for record in self.events:
            if self.matches(record, wanted):
                self.waiter = None
                GLib.source_remove(timer)
                write({"ok": True, "event": record})
                return

    def wait_timed_out(self):
        if self.waiter is not None:
            self.waiter = None
            write({"ok": False, "error": "no such event", "seen": self.events})
        return False

    # --- Requests

    def handle(self, request):
        op = request.get("op")
        if op == "tree":
            node = self.node_at(request.get("path", []))
            return {"ok": True, "tree": self.describe(node, request.get("path", []), request.get("depth", 1000),
                                                      request.get("maxChildren", 400),
                                                      set(request.get("skipRoles", [])))}
        if op == "listen":
            for kind in request["events"]:
                if kind not in self.listening:
                    pyatspi.Registry.registerEventListener(self.on_event, kind)
                    self.listening.add(kind)
            # One call into the program after the registry told it of the
            # listeners: it answers once it has read that news too.
            self.app.childCount
            return {"ok": True}
        if op == "clear":
            self.events = []
            return {"ok": True}
        if op == "events":
            return {"ok": True, "events": self.events}
        if op == "waitEvent":
            timer = GLib.timeout_add(request.get("timeoutMs", 20000), self.wait_timed_out)
            self.waiter = (request, timer)
            self.check_waiter()
            return None  # answered when the event comes or the time is over
        if op == "action":
            node = self.node_at(request["path"])
            action = node.queryAction()
            for index in range(action.nActions):
                if action.getName(index) == request["name"]:
                    return {"ok": bool(action.doAction(index))}
            return {"ok": False, "error": "no action %s" % request["name"]}
        if op == "select":
            node = self.node_at(request["path"])
            return {"ok": bool(node.querySelection().selectChild(request["index"]))}
        return {"ok": False, "error": "unknown request %r" % (op,)}

    def on_input(self, fd, condition):
        chunk = os.read(fd, 65536)
        if not chunk:
            loop.quit()
            return False
        self.pending += chunk
        while b"\n" in self.pending:
            line, self.pending = self.pending.split(b"\n", 1)
            if not line.strip():
                continue
            try:
                answer = self.handle(json.loads(line))
            except Exception as error:  # a gone or changed node: the test reads why
                answer = {"ok": False, "error": "%s: %s" % (type(error).__name__, error)}
            if answer is not None:
                write(answer)
        return True


def main():
    global loop
    pid = int(sys.argv[1])
    # The program answers from its event loop, which a busy machine or a
    # sanitizer slows: calls wait far longer than the library's 0.8 s.
    Atspi.set_timeout(60000, 60000)
    reader = Reader(pid)
    deadline = GLib.get_monotonic_time() + 60 * 1000000
    while reader.app is None:
        reader.app = reader.find_app()
        if reader.app is None:
            if GLib.get_monotonic_time() > deadline:
                write({"ready": False, "error": "the program never joined the accessibility bus"})
                return 1
            GLib.usleep(50000)
    # Every read asks the program as it is now: a cache kept from events
    # would hide what the program answers.
    reader.app.set_cache_mask(Atspi.Cache.NONE)
    write({"ready": True, "name": name_of(reader.app)})
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, reader.on_input)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
