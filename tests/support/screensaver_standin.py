#!/usr/bin/python3
"""Desktop services on the test's session bus: screen savers and the login
manager, as far as the screen-saver watcher sees them. Driven by lines on
stdin, each answered by one line on stdout:

  own NAME                          -> "owned NAME": a connection of its own
                                       owns the name
  session PATH                      -> "session PATH": GetCurrentSession of
                                       the login manager answers PATH
  emit WHO PATH INTERFACE MEMBER BOOL
                                    -> "emitted": WHO is an owned NAME (its
                                       connection sends) or "stranger" (a
                                       connection owning nothing)
  quit
Each emit ends with a round trip to the bus on the sending connection, so
the signal has been routed before the answer comes.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
stranger = dbus.bus.BusConnection(dbus.bus.BUS_SESSION)
owners = {}
session_path = ["/org/freedesktop/ConsoleKit/Session1"]


class Manager(dbus.service.Object):
    @dbus.service.method("org.freedesktop.ConsoleKit.Manager", out_signature="o")
    def GetCurrentSession(self):
        return dbus.ObjectPath(session_path[0])




def answer(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def handle(line):
    words = line.split()
    if not words:
        return True
    if words[0] == "own":
        connection = dbus.bus.BusConnection(dbus.bus.BUS_SESSION)
        owners[words[1]] = (connection, dbus.service.BusName(words[1], connection, do_not_queue=True),
                            Manager(connection, "/org/freedesktop/ConsoleKit/Manager"))
        answer("owned " + words[1])
    elif words[0] == "session":
        session_path[0] = words[1]
        answer("session " + words[1])
    elif words[0] == "emit":
        who, path, interface, member, value = words[1:6]
        connection = owners[who][0] if who in owners else stranger
        message = dbus.lowlevel.SignalMessage(path, interface, member)
        message.append(value == "true", signature="b")
        connection.send_message(message)
        dbus.Interface(connection.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                       "org.freedesktop.DBus").GetId()
        answer("emitted")
    elif words[0] == "quit":
        return False
    else:
        answer("unknown " + words[0])
    return True


def on_input(source, condition):
    line = sys.stdin.readline()
    if not line or not handle(line):
        loop.quit()
        return False
    return True


loop = GLib.MainLoop()
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
answer("ready")
loop.run()
