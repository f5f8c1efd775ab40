#!/usr/bin/env python3
"""A team member's chat client for the tests (python3-slixmpp).

Signs in to the server on 127.0.0.1 --port as --jid (the test's own CA is
not checked), prints {"event": "ready"} once its session is up and
{"event": "message", "from", "to", "body", "type", "state", "time"} for
every message it receives (state: the XEP-0085 chat state it carries, or
empty; time: seconds since 1970 at receipt) and {"event": "presence",
"from", "type", "show"} for every presence. Commands arrive on
standard input as JSON lines: {"cmd": "message", "to", "body"},
{"cmd": "messages", "to", "bodies"} (all at once), {"cmd": "raw", "xml"} and {"cmd": "presence", "show"}. Ends when its
standard input closes.
"""
import argparse
import asyncio
import json
import ssl
import sys
import time

import slixmpp
from slixmpp.xmlstream.handler import Callback
from slixmpp.xmlstream.matcher import MatchXPath


CHAT_STATES = "http://jabber.org/protocol/chatstates"


def emit(**event):
    print(json.dumps(event), flush=True)


class Contact(slixmpp.ClientXMPP):
    def __init__(self, jid, password):
        super().__init__(jid, password)
        self.ssl_context.check_hostname = False
        self.ssl_context.verify_mode = ssl.CERT_NONE
        # Names go through the C library, and so to the tests' own resolver:
        # the DNS library slixmpp prefers asks the machine's name server
        # itself (for the empty domain of a server given by its address).
        self.use_aiodns = False
        self.add_event_handler("session_start", self.started)
        # Every message stanza, also those that carry only a chat state
        # (the "message" event leaves out messages without a body).
        self.register_handler(Callback("any message", MatchXPath("{%s}message" % self.default_ns), self.received))
        self.add_event_handler("presence", self.presence)
        self.add_event_handler("disconnected", lambda _: self.loop.stop())

    async def started(self, _):
        self.send_presence()
        await self.get_roster()
        emit(event="ready")

    def received(self, message):
        state = ""
        for child in message.xml:
            if child.tag.startswith("{%s}" % CHAT_STATES):
                state = child.tag.split("}", 1)[1]
        if message["type"] == "error":
            return
        emit(event="message", **{"from": str(message["from"]), "to": str(message["to"]),
                                 "body": message["body"], "type": message["type"], "state": state,
                                 "time": time.time()})

    def presence(self, presence):
        emit(event="presence", **{"from": str(presence["from"]), "type": presence["type"],
                                  "show": presence["show"]})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jid", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port", type=int, required=True)
    args = parser.parse_args()
    contact = Contact(args.jid, args.password)
    loop = contact.loop

    def command():
        line = sys.stdin.readline()
        if not line:
            contact.disconnect()
            loop.call_later(2, loop.stop)
            loop.remove_reader(sys.stdin)
            return
        request = json.loads(line)
        if request["cmd"] == "message":
            contact.send_message(mto=request["to"], mbody=request["body"], mtype="chat")
        elif request["cmd"] == "messages":
            for body in request["bodies"]:
                contact.send_message(mto=request["to"], mbody=body, mtype="chat")
        elif request["cmd"] == "presence":
            contact.send_presence(pshow=request.get("show") or None)
        elif request["cmd"] == "raw":
            contact.send_raw(request["xml"])

    loop.add_reader(sys.stdin, command)
    contact.connect(("127.0.0.1", args.port))
    loop.run_forever()


if __name__ == "__main__":
    main()
