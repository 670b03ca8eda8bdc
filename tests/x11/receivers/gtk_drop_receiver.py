#!/usr/bin/python3
"""Another program on the tests' X server: a GTK 3 window that takes drops
of "text/uri-list" as any GTK program does, and notes what reached it.

Usage: gtk_drop_receiver.py REPORT X Y WIDTH HEIGHT

Every line of REPORT is one JSON object, written as it happens:
  {"ready": XID}                    the window is shown
  {"drop": TEXT, "bytes": N}        a drop delivered these bytes of the list
  {"key": NAME, "control": BOOL}    a key reached the window
"""

import json
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GdkX11, GLib, Gtk  # noqa: E402,F401  (GdkX11 gives windows their XID)


def main():
    report_path = sys.argv[1]
    x, y, width, height = (int(value) for value in sys.argv[2:6])
    report = open(report_path, "a", encoding="utf-8")

    def note(entry):
        report.write(json.dumps(entry) + "\n")
        report.flush()

    GLib.set_prgname("gtk-drop-receiver")
    window = Gtk.Window(title="GTK drop receiver")
    window.set_default_size(width, height)
    window.move(x, y)
    window.connect("destroy", Gtk.main_quit)

    area = Gtk.Label(label="Drop here")
    area.set_can_focus(True)
    window.add(area)

    targets = [Gtk.TargetEntry.new("text/uri-list", 0, 0)]
    area.drag_dest_set(Gtk.DestDefaults.ALL, targets, Gdk.DragAction.COPY | Gdk.DragAction.MOVE)

    def received(_widget, _context, _x, _y, data, _info, _time):
        raw = data.get_data() or b""
        note({"drop": raw.decode("utf-8", "replace"), "bytes": len(raw)})

    area.connect("drag-data-received", received)

    def key(_widget, event):
        note({"key": Gdk.keyval_name(event.keyval) or "",
              "control": bool(event.state & Gdk.ModifierType.CONTROL_MASK)})
        return False

    window.connect("key-press-event", key)

    def shown(_widget):
        note({"ready": window.get_window().get_xid()})

    window.connect("map-event", lambda widget, _event: shown(widget))
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
