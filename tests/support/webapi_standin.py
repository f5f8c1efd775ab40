#!/usr/bin/env python3
"""Stand-in for the marketplace's web API, used by the tests.

It serves HTTPS on 127.0.0.1 and on ::1 (one port; "localhost" may name
either, as a stock /etc/hosts has it) with a certificate signed by a test CA that it
makes with openssl when it starts, logs every request it receives as one JSON
line, and answers either from rules that the test scripts or from the per-path
table below.

    webapi_standin.py --dir DIR [--port N] [--names localhost,127.0.0.1] [--plain] [--send-ca]

DIR receives ca.pem (the CA to trust), server.pem/server.key and the request
log requests.jsonl. --names lists the DNS names and IP addresses that the
server certificate carries. --plain serves HTTP without TLS. --send-ca sends
the CA after the server certificate in the handshake.

Once listening it prints one JSON line on stdout:
    {"port": N, "ca": "DIR/ca.pem", "log": "DIR/requests.jsonl"}

Control: one JSON object per line on stdin, each answered by one JSON line
({"ok": true} or {"ok": false, "error": ...}) on stdout:
    {"cmd": "script", "rules": [RULE, ...]}   replace the scripted rules
    {"cmd": "add", "rule": RULE}              append one rule
    {"cmd": "reset"}                          drop every rule
    {"cmd": "accounts", "accounts": [ACCOUNT, ...]}  replace the account table
    {"cmd": "versions", "values": {..}}       the keys /client/receiverPrefs answers
    {"cmd": "teamrooms", "list": NAME}        the team rooms list fixture (see TEAMROOMS_PATH)
    {"cmd": "strict", "path": PATH, "by": FIELD, "requests": {VALUE: {"fields": [..], "optional": [..]}}}
                                              refuse what a strict server refuses (see STRICT)
    {"cmd": "strict", "path": PATH}           no more checks for PATH
    {"cmd": "mss", "bytes": N}                the largest TCP segment announced to
                                              connections accepted from now on (0: the
                                              system's); small segments keep a client's
                                              send buffers small, so that a body held
                                              back stays mostly with the client
    {"cmd": "release"}                        read on the bodies held (see "hold_body_at")
    {"cmd": "quit"}                           stop
End of stdin stops the stand-in too, so it never outlives its test.

A RULE holds what it matches and the answer it gives. Rules are tried in
order; the first that matches answers. When none does, the path table answers;
a path that is not in the table gets 404.
  "path"    exact request path ("*" matches every path)
  "method"  "GET" or "POST" (any when absent)
  "fields"  {name: value}: form fields or query items the request must carry
  "times"   how many requests the rule answers (no limit when absent)

An ANSWER (a rule, or what a path handler returns) may hold:
  "status" (200), "reason" (the standard phrase), "status_line" (the whole
      first line, replacing both)
  "status_word" with optional "errmsg" and "response" {..}: a JSON body
      {"response": {..., "status": WORD, "errmsg": TEXT}}
  "json": any value sent as the JSON body; "body": text sent as the body
  "content_type": the Content-Type header ("application/json" for the two
      JSON forms above, none otherwise)
  "headers": [[name, value], ...] sent after the generated ones, as given
  "framing": "length" (Content-Length, the default), "chunked" or "none"
  "chunks": sizes of the chunks for "chunked" (one chunk when absent)
  "raw": the whole answer as Latin-1 text, sent as it is (replaces the above)
  "delay_ms": pause before the first byte of the answer
  "split_at" / "split_body_at": offsets in the answer (or from the start of
      its body) at which a write ends; "piece_delay_ms" (100) between writes
  "cut_at" / "cut_body_at": close the connection after that many bytes
  "silence": true: send nothing, keep the connection until the client closes
  "keep_open_ms": keep the connection open that long after the answer
      (-1: until the client closes it); by default it is closed at once
  "trailing_bytes": that many bytes of junk after the answer, in 64 KiB
      writes, until sent or the client closes
  "endless_chunks": size of chunks sent after the answer's head for ever
      (with "framing": "chunked" and no body), until the client closes
  "body_pieces": [size, count]: the body is sent in count writes of size
      bytes (the body is then count*size bytes of a JSON array, see
      "json_array_bytes"), without pauses
  "json_array_bytes": the body is a JSON array of about that many bytes
  "drop_request_at": close the connection once that many bytes of the
      request's body have arrived, without an answer (matched by "path" and
      "method" only, before the body is read; the log line has "dropped_at")
  "hold_body_at": once that many bytes of a longer request body have
      arrived, stop reading it until {"cmd": "release"} (matched by "path"
      and "method" only; logged as "body-held"); then the body is read on
      and answered as if the rule were not there

The account table answers the sign-in requests (see ACCOUNTS below for an
ACCOUNT's keys): a "C_LOGIN" POST to /client/receiver/ without "contract_id"
gets "S_AUTHZERR" with the user's names, login, cache_size, teams and
contracts for a known "user" and "password", "S_AUTHERR" otherwise; a POST to
/api/auth/v1/login gets a session (session_id, valid_till, uid) and the
user's names for a known "username" and "password", "S_AUTHERR" with an empty
session id otherwise.

STRICT: a request to a strict path is looked up by the value of its field
FIELD ("status" for the tracking requests) in "requests"; it must carry every
name in "fields", may carry the names in "optional", and nothing else (form
fields and file parts alike). A request that breaks this, or whose FIELD value
is not listed, is answered "400 Bad Request" with the offending names as the
body, whatever the rules say, and its log line has "refused_fields": the
unknown names, the missing ones prefixed with "-" (["?"] for an unlisted
value).

Log lines carry "event": "request" for a request (method, target, path,
query, version, headers, head (the raw header block), body_size, body_b64,
fields, field_order, files (filename, size, content_type and the offset of the data in the body), sni, time, ms_accept_to_head, body_arrivals (pairs
of ms after the header block and bytes received so far), the answer's
"answered_by" and, for an answer of the path table, its number "table_seq"), "handshake-failed" for a TLS handshake the client broke off,
"body-held" (path, bytes, content_length, time) when a body is held back,
"client-closed" (path, time) when the client closed a connection that the
stand-in was holding open ("silence", "keep_open_ms") or before the whole
request body had come (the request's line then has "body_complete": false).
A request's line is written once its whole body has come, before the answer
(a "silence" rule's too): a test waits on it to know the stand-in holds the
body, which a client's "sent" does not tell.
"""

import argparse
import base64
import errno
import json
import os
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http import HTTPStatus


# ---------------------------------------------------------------------------
# Per-path table: path -> handler(request) -> answer. Later tests add the
# paths of their own requests here.

# Accounts the stand-in knows. "user" is the name the client signs in with,
# "login" the id the server knows the user by.
ACCOUNTS = [
    {
        "user": "alice", "password": "Secr3t pass", "login": "alice",
        "first_name": "Alice", "last_name": "Lee", "cache_size": 500,
        "teams": [{"id": "acme", "name": "Acme design"}],
        "contracts": [{"name": "Logo work", "title": "Logo for Acme", "id": "7001",
                       "team_id": "acme", "contract_id": "c-7001",
                       "minutes_worked_today": 30, "minutes_worked_this_week": 300,
                       "minutes_weekly_limit": 2400, "paused": False}],
    },
    # The own tile's user: several contracts, one of them paused, one
    # without a weekly limit.
    {
        "user": "bob", "password": "B0b pass", "login": "bob",
        "first_name": "Bob", "last_name": "Stone", "cache_size": 500,
        "teams": [{"id": "acme", "name": "Acme design"}, {"id": "beta", "name": "Beta labs"}],
        "contracts": [{"name": "Acme branding", "title": "Branding for Acme", "id": "8001",
                       "team_id": "acme", "contract_id": "c-8001",
                       "minutes_worked_today": 125, "minutes_worked_this_week": 610,
                       "minutes_weekly_limit": 2399, "paused": False},
                      {"name": "Beta support", "title": "Support for Beta", "id": "8002",
                       "team_id": "beta", "contract_id": "c-8002",
                       "minutes_worked_today": 0, "minutes_worked_this_week": 90,
                       "minutes_weekly_limit": 600, "paused": True},
                      {"name": "Gamma research", "title": "Research", "id": "8003",
                       "team_id": "beta", "contract_id": "c-8003",
                       "minutes_worked_today": 15, "minutes_worked_this_week": 15,
                       "minutes_weekly_limit": 0, "paused": False}],
    },
    # The task-list tests' user (tests/support/taskstandin.h).
    {"user": "ann", "password": "pa55word", "login": "ann", "first_name": "Test", "last_name": "User"},
]
ACCOUNTS_LOCK = threading.Lock()
SESSION_SECONDS = 3600


def set_accounts(accounts):
    global ACCOUNTS
    if not isinstance(accounts, list) or not all(isinstance(a, dict) for a in accounts):
        raise ValueError("accounts must be a list of objects")
    with ACCOUNTS_LOCK:
        ACCOUNTS = [dict(a) for a in accounts]


def find_account(user, password):
    with ACCOUNTS_LOCK:
        for account in ACCOUNTS:
            if user and account.get("user") == user and account.get("password") == password:
                return dict(account)
    return None


def answer_receiver(request):
    # Tracking requests (log-in and contract check "C_LOGIN", snapshot
    # "C_NORMAL", log-out "C_EXIT", ping "C_PING") share one path and differ
    # by their "status" field; rules answer them with any status word and
    # values ({"path": "/client/receiver/", "fields": {"status": ...}}). A log-in without a contract is answered
    # with the authorization error and the user's teams and contracts.
    fields = request["fields"]
    if fields.get("status") == "C_LOGIN" and "url" in fields:
        # A short link for the URL (the request carries the user's
        # credentials, but is no sign-in).
        return {"status_word": "S_OK", "response": {"shorturl": "https://zrk.example.com/%d" % next_link()}}
    if fields.get("status") == "C_LOGIN" and "contract_id" not in fields:
        account = find_account(fields.get("user"), fields.get("password"))
        if account is None:
            return {"status_word": "S_AUTHERR", "errmsg": "Invalid username and/or password"}
        response = {key: account[key] for key in
                    ("first_name", "last_name", "login", "cache_size", "teams", "contracts")
                    if key in account}
        return {"status_word": "S_AUTHZERR", "errmsg": "No contract chosen", "response": response}
    if fields.get("status") == "C_PING":
        # The server's clock, for the client's fall-back time.
        return {"status_word": "S_OK", "response": {"servertime": str(int(time.time()))}}
    return {"status_word": "S_OK"}


LINKS = [0]
LINKS_LOCK = threading.Lock()


def next_link():
    with LINKS_LOCK:
        LINKS[0] += 1
        return LINKS[0]


SCREENSNAP_PATH = "/client/receiverScreenSnap/"


def answer_screensnap(request):
    # A screensnap upload: its short link.
    return {"status_word": "S_OK", "response": {"shorturl": "https://s.test/s%d" % next_link()}}


# Session ids the login path gave out; the task-list paths take only these.
SESSIONS = set()
SESSIONS_LOCK = threading.Lock()
LOGIN_PATH = "/api/auth/v1/login"
TASKS_PREFIX = "/api/tasks/v2/tasks/contracts/"
TASK_SETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "task_sets")


def answer_login(request):
    # The session-id login: a fresh id, valid for an hour, for a known
    # account; an empty id otherwise.
    fields = dict(request["query"])
    fields.update(request["fields"])
    account = find_account(fields.get("username"), fields.get("password"))
    if account is None:
        return {"status_word": "S_AUTHERR", "errmsg": "Invalid username and/or password",
                "response": {"session": {"session_id": ""}}}
    session = "sess-" + base64.b32encode(os.urandom(10)).decode("ascii").lower()
    with SESSIONS_LOCK:
        SESSIONS.add(session)
    user = {key: account[key] for key in ("first_name", "last_name") if key in account}
    return {"status_word": "S_OK", "response": {
        "session": {"session_id": session, "valid_till": str(int(time.time()) + SESSION_SECONDS),
                    "uid": account.get("login", account["user"])},
        "auth_user": user}}


def task_sets(contract):
    # The fixture data/task_sets/<contract id>.json: the "task_sets" member of
    # the answer; a contract without one has no tasks.
    try:
        with open(os.path.join(TASK_SETS, contract + ".json"), encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        return None


def answer_tasks(request):
    # <TASKS_PREFIX><contract id>.json and <TASKS_PREFIX><contract id>/hash.json,
    # both with the session id of a login in the query.
    rest = request["path"][len(TASKS_PREFIX):]
    hash_only = rest.endswith("/hash.json")
    contract = rest[:-len("/hash.json")] if hash_only else rest[:-len(".json")] if rest.endswith(".json") else ""
    if not contract or not all(c.isalnum() or c in "-_" for c in contract):
        return {"status": 404, "body": "Not found", "content_type": "text/html"}
    with SESSIONS_LOCK:
        known = dict(request["query"]).get("session_id") in SESSIONS
    if not known:
        return {"status_word": "S_AUTHERR", "errmsg": "session expired"}
    sets = task_sets(contract)
    if sets is None:
        return {"status_word": "S_OK"}
    if hash_only:
        hashes = [s["hash"] for s in sets.values() if isinstance(s, dict) and "hash" in s]
        return {"status_word": "S_OK", "response": {"task_sets": {"hash": {"hash": hashes[-1] if hashes else ""}}}}
    return {"status_word": "S_OK", "response": {"task_sets": sets}}


# Client versions the update check hears about ("Linux_client",
# "Linux_client_minor", "Linux_client_beta"); set with {"cmd": "versions"}.
VERSIONS = {}


def answer_versions(request):
    return {"status_word": "S_OK", "response": dict(VERSIONS)}


def answer_ticket(request):
    # The body is kept as ticket-<seq>.body, each file part as
    # ticket-<seq>-<field>.part beside the request log; <seq> is the request
    # log's "table_seq".
    seq = request["table_seq"]
    body = base64.b64decode(request["body_b64"])
    with open(os.path.join(OUT_DIR, "ticket-%d.body" % seq), "wb") as f:
        f.write(body)
    for name, data in file_parts(request["headers"], body).items():
        with open(os.path.join(OUT_DIR, "ticket-%d-%s.part" % (seq, name)), "wb") as f:
            f.write(data)
    return {"status_word": "S_OK"}


# Team rooms: the list <TEAMROOMS_PATH>.xml and one room <TEAMROOMS_PATH>/<id>.xml,
# answered as text/xml from the fixtures data/teamrooms/<list>.xml (the list
# chosen with {"cmd": "teamrooms", "list": NAME}, "three" unless chosen) and
# data/teamrooms/room-<id>.xml, with the session id of a login.
TEAMROOMS_PATH = "/api/team/v1/teamrooms"
TEAMROOMS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "teamrooms")
TEAMROOM_LIST = ["three"]


def xml_answer(text, status=200):
    return {"status": status, "body": text, "content_type": "text/xml"}


def answer_teamrooms(request):
    with SESSIONS_LOCK:
        known = dict(request["query"]).get("session_id") in SESSIONS
    if not known:
        return xml_answer("<response><status>S_AUTHERR</status><errmsg>session expired</errmsg></response>")
    path = request["path"]
    if path == TEAMROOMS_PATH + ".xml":
        name = TEAMROOM_LIST[0] + ".xml"
    elif path.startswith(TEAMROOMS_PATH + "/") and path.endswith(".xml"):
        room = path[len(TEAMROOMS_PATH) + 1:-len(".xml")]
        if not room or not all(c.isalnum() or c in "-_" for c in room):
            return {"status": 404, "body": "Not found", "content_type": "text/html"}
        name = "room-" + room + ".xml"
    else:
        return {"status": 404, "body": "Not found", "content_type": "text/html"}
    # ${base} in a fixture: this stand-in's own address, for picture links.
    base = "https://" + (header_value(request["headers"], "Host") or "localhost")
    try:
        with open(os.path.join(TEAMROOMS, name), encoding="utf-8") as f:
            return xml_answer(f.read().replace("${base}", base))
    except FileNotFoundError:
        return {"status": 404, "body": "Not found", "content_type": "text/html"}


# Pictures: <PICTURES_PREFIX><file> from data/pictures, held for "delay_ms"
# of the query before the answer. Each request's log line carries
# "open_pictures": the picture requests in progress when it came, itself
# included.
PICTURES_PREFIX = "/pictures/"
PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "pictures")
OPEN_PICTURES = [0]
PICTURES_LOCK = threading.Lock()


def answer_picture(request):
    name = request["path"][len(PICTURES_PREFIX):]
    with PICTURES_LOCK:
        OPEN_PICTURES[0] += 1
        request["open_pictures"] = OPEN_PICTURES[0]
    try:
        time.sleep(int(dict(request["query"]).get("delay_ms", "0")) / 1000.0)
        if not name or not all(c.isalnum() or c in "-_." for c in name) or name.startswith("."):
            return {"status": 404, "body": "Not found", "content_type": "text/html"}
        try:
            with open(os.path.join(PICTURES, name), "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return {"status": 404, "body": "Not found", "content_type": "text/html"}
        kind = "image/png" if name.endswith(".png") else "image/jpeg"
        return {"raw": ("HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %d\r\n"
                        "Connection: close\r\n\r\n" % (kind, len(data))) + data.decode("latin-1")}
    finally:
        with PICTURES_LOCK:
            OPEN_PICTURES[0] -= 1


PATHS = {
    "/client/receiver/": answer_receiver,
    LOGIN_PATH: answer_login,
    "/client/receiverPrefs": answer_versions,
    "/api/tickets/v1/tickets": answer_ticket,
    SCREENSNAP_PATH: answer_screensnap,
}
OUT_DIR = "."

# Paths answered by the first handler whose prefix they start with.
PREFIXES = [
    (TASKS_PREFIX, answer_tasks),
    (TEAMROOMS_PATH, answer_teamrooms),
    (PICTURES_PREFIX, answer_picture),
]


# Strict paths: path -> (field, {value: (required set, optional set)}).
STRICT = {}
STRICT_LOCK = threading.Lock()


def set_strict(command):
    path = command["path"]
    with STRICT_LOCK:
        if "requests" not in command:
            STRICT.pop(path, None)
            return
        table = {}
        for value, spec in command["requests"].items():
            table[value] = (set(spec.get("fields", [])), set(spec.get("optional", [])))
        STRICT[path] = (command.get("by", "status"), table)


def strict_refusal(request):
    """The names a strict server refuses the request for, or None."""
    with STRICT_LOCK:
        entry = STRICT.get(request["path"])
    if entry is None:
        return None
    by, table = entry
    spec = table.get(request["fields"].get(by))
    if spec is None:
        return ["?"]
    required, optional = spec
    names = set(request["fields"]) | set(request["files"])
    wrong = sorted(names - required - optional) + ["-" + n for n in sorted(required - names)]
    return wrong or None


# ---------------------------------------------------------------------------

class State:
    def __init__(self, log_path):
        self.lock = threading.Lock()
        self.rules = []          # [rule, remaining answers or None]
        self.log_path = log_path
        self.seq = 0
        self.table_answers = 0
        self.released = threading.Event()

    def set_rules(self, rules):
        with self.lock:
            self.rules = [[r, r.get("times")] for r in rules]

    def add_rule(self, rule):
        with self.lock:
            self.rules.append([rule, rule.get("times")])

    def take_drop(self, method, path):
        """The rule that drops this request mid-body, taken, or None."""
        with self.lock:
            for entry in self.rules:
                rule, left = entry
                if "drop_request_at" not in rule or (left is not None and left <= 0):
                    continue
                if rule.get("path", "*") not in ("*", path) or rule.get("method", method) != method:
                    continue
                if left is not None:
                    entry[1] = left - 1
                return rule, "rule %d" % self.rules.index(entry)
        return None

    def take_hold(self, method, path, length):
        """The point at which this body is held back, its rule taken, or None."""
        with self.lock:
            for entry in self.rules:
                rule, left = entry
                if "hold_body_at" not in rule or (left is not None and left <= 0):
                    continue
                if rule.get("path", "*") not in ("*", path) or rule.get("method", method) != method:
                    continue
                if int(rule["hold_body_at"]) >= length:
                    continue
                if left is not None:
                    entry[1] = left - 1
                self.released.clear()
                return int(rule["hold_body_at"])
        return None

    def take_answer(self, request):
        refused = strict_refusal(request)
        if refused is not None:
            request["refused_fields"] = refused
            return {"status": 400, "body": " ".join(refused), "content_type": "text/plain"}, "strict"
        with self.lock:
            for entry in self.rules:
                rule, left = entry
                if (left is not None and left <= 0) or "hold_body_at" in rule:
                    continue
                if not matches(rule, request):
                    continue
                if left is not None:
                    entry[1] = left - 1
                return rule, "rule %d" % self.rules.index(entry)
        handler = PATHS.get(request["path"])
        if handler:
            with self.lock:
                self.table_answers += 1
                request["table_seq"] = self.table_answers
            return handler(request), "path table"
        for prefix, handler in PREFIXES:
            if request["path"].startswith(prefix):
                return handler(request), "path table"
        return {"status": 404, "body": "Not found", "content_type": "text/html"}, "not found"

    def log(self, record):
        with self.lock:
            self.seq += 1
            record["seq"] = self.seq
            with open(self.log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(record) + "\n")


def matches(rule, request):
    path = rule.get("path", "*")
    if path != "*" and path != request["path"]:
        return False
    if "method" in rule and rule["method"] != request["method"]:
        return False
    values = dict(request["query"])
    values.update(request["fields"])
    for name, value in rule.get("fields", {}).items():
        if values.get(name) != value:
            return False
    return True


# ---------------------------------------------------------------------------
# Request parsing

def header_value(headers, name):
    for n, v in headers:
        if n.lower() == name.lower():
            return v
    return None


def file_parts(headers, body):
    """The contents of the file parts of a multipart body, by field name."""
    parts = {}
    parse_form(headers, body, parts)
    return parts


def parse_form(headers, body, contents=None):
    """Form fields (text values), their order and the file parts (with
    their bytes in contents, when given)."""
    fields, order, files = {}, [], {}
    ctype = header_value(headers, "Content-Type") or ""
    if ctype.startswith("multipart/form-data"):
        boundary = None
        for param in ctype.split(";")[1:]:
            key, _, value = param.strip().partition("=")
            if key == "boundary":
                boundary = value.strip('"').encode("latin-1")
        if not boundary:
            return fields, order, files
        delimiter = b"--" + boundary
        pos = body.find(delimiter)
        while pos >= 0:
            start = pos + len(delimiter)
            end = body.find(delimiter, start)
            part = body[start:end if end >= 0 else len(body)]
            pos = end
            if part.startswith(b"--"):
                break
            if part.startswith(b"\r\n"):
                part = part[2:]
                start += 2
            head, _, data = part.partition(b"\r\n\r\n")
            if data.endswith(b"\r\n"):
                data = data[:-2]
            name, filename, part_type = None, None, None
            for line in head.decode("latin-1").split("\r\n"):
                key, _, value = line.partition(":")
                if key.lower() == "content-disposition":
                    for param in value.split(";")[1:]:
                        k, _, v = param.strip().partition("=")
                        if k == "name":
                            name = v.strip('"')
                        elif k == "filename":
                            filename = v.strip('"')
                elif key.lower() == "content-type":
                    part_type = value.strip()
            if name is None:
                continue
            order.append(name)
            if filename is not None:
                files[name] = {"filename": filename, "size": len(data), "content_type": part_type,
                               "offset": start + len(head) + 4}
                if contents is not None:
                    contents[name] = data
            else:
                fields[name] = data.decode("utf-8", "replace")
    elif ctype.startswith("application/x-www-form-urlencoded"):
        for name, value in urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True):
            order.append(name)
            fields[name] = value
    return fields, order, files


# ---------------------------------------------------------------------------
# Answer building

def build_answer(answer):
    """The answer's bytes and the offset where its body starts."""
    if "raw" in answer:
        raw = answer["raw"].encode("latin-1")
        return raw, raw.find(b"\r\n\r\n") + 4 if b"\r\n\r\n" in raw else len(raw)

    status = int(answer.get("status", 200))
    content_type = answer.get("content_type")
    if "status_word" in answer:
        response = dict(answer.get("response", {}))
        response["status"] = answer["status_word"]
        if "errmsg" in answer:
            response["errmsg"] = answer["errmsg"]
        body = json.dumps({"response": response}).encode("utf-8")
        content_type = content_type or "application/json"
    elif "json_array_bytes" in answer:
        size = int(answer["json_array_bytes"])
        item = b'"abcdefghijklmnopqrstuvwxyz",'
        body = b"[" + item * max(0, (size - 2) // len(item)) + b'"end"]'
        content_type = content_type or "application/json"
    elif "json" in answer:
        body = json.dumps(answer["json"]).encode("utf-8")
        content_type = content_type or "application/json"
    else:
        body = answer.get("body", "").encode("utf-8")

    if "status_line" in answer:
        lines = [answer["status_line"]]
    else:
        reason = answer.get("reason")
        if reason is None:
            try:
                reason = HTTPStatus(status).phrase
            except ValueError:
                reason = "Status"
        lines = ["HTTP/1.1 %d %s" % (status, reason)]
    lines.append("Server: zirko-webapi-standin")
    if content_type:
        lines.append("Content-Type: " + content_type)
    framing = answer.get("framing", "length")
    if framing == "length":
        lines.append("Content-Length: %d" % len(body))
    elif framing == "chunked":
        lines.append("Transfer-Encoding: chunked")
        sizes = answer.get("chunks") or [len(body)]
        coded, pos = b"", 0
        for size in sizes:
            piece = body[pos:pos + size]
            pos += size
            if piece:
                coded += b"%x\r\n" % len(piece) + piece + b"\r\n"
        if pos < len(body):
            coded += b"%x\r\n" % (len(body) - pos) + body[pos:] + b"\r\n"
        body = coded + b"0\r\n\r\n"
    for name, value in answer.get("headers", []):
        lines.append("%s: %s" % (name, value))
    head = ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")
    return head + body, len(head)


class Handler(socketserver.BaseRequestHandler):
    def setup(self):
        self.accepted = time.monotonic()
        self.conn = self.request

    def handle(self):
        state = self.server.state
        if self.server.context is not None:
            try:
                self.conn = self.server.context.wrap_socket(self.request, server_side=True)
            except (ssl.SSLError, OSError) as e:
                state.log({"event": "handshake-failed", "error": str(e), "time": time.time()})
                return
        try:
            request = self.read_request()
        except OSError:
            return
        if request is None:
            return
        if request.get("dropped_by"):
            request["answered_by"] = request.pop("dropped_by")
            state.log(request)
            return
        if not request["body_complete"]:
            request["answered_by"] = "none"
            state.log(request)
            state.log({"event": "client-closed", "path": request["path"], "time": time.time()})
            return
        answer, answered_by = state.take_answer(request)
        request["answered_by"] = answered_by
        if isinstance(self.conn, ssl.SSLSocket):
            request["tls_resumed"] = self.conn.session_reused
        state.log(request)
        try:
            self.send_answer(answer)
        except OSError:
            pass
        if getattr(self, "client_closed", False):
            state.log({"event": "client-closed", "path": request["path"], "time": time.time()})

    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data:
            got = self.conn.recv(65536)
            if not got:
                return None
            data += got
            if len(data) > 1 << 20:
                return None
        head_end = time.monotonic()
        head, _, body = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        parts = lines[0].split(" ")
        method, target, version = (parts + ["", "", ""])[:3]
        headers = []
        for line in lines[1:]:
            name, sep, value = line.partition(": ")
            headers.append([name, value] if sep else [line, None])
        arrivals = [[0, len(body)]] if body else []
        length = header_value(headers, "Content-Length")
        try:
            length = int(length) if length is not None else 0
        except ValueError:
            length = 0
        split = urllib.parse.urlsplit(target)
        drop = self.server.state.take_drop(method, split.path)
        limit = length if drop is None else min(length, int(drop[0]["drop_request_at"]))
        complete = True
        hold = self.server.state.take_hold(method, split.path, limit)
        while len(body) < limit:
            if hold is not None and len(body) >= hold:
                self.hold_body(split.path, len(body), length)
                hold = None
            try:
                got = self.conn.recv(min(65536, (hold or limit) - len(body)))
            except OSError:
                got = b""
            if not got:
                complete = False
                break
            body += got
            arrivals.append([round((time.monotonic() - head_end) * 1000), len(body)])
        if drop is not None:
            body = body[:limit]
        fields, order, files = parse_form(headers, body)
        return {
            "event": "request",
            "time": time.time(),
            "method": method,
            "target": target,
            "path": split.path,
            "query": urllib.parse.parse_qsl(split.query, keep_blank_values=True),
            "version": version,
            "headers": headers,
            "head": (head + b"\r\n\r\n").decode("latin-1"),
            "body_size": len(body),
            "body_b64": base64.b64encode(body).decode("ascii"),
            "fields": fields,
            "field_order": order,
            "files": files,
            "sni": getattr(self.conn, "zirko_sni", None),
            "ms_accept_to_head": round((head_end - self.accepted) * 1000),
            "body_arrivals": arrivals,
            "body_complete": complete and len(body) >= length,
            "dropped_at": None if drop is None else limit,
            "dropped_by": None if drop is None else drop[1],
        }

    def hold_body(self, path, received, length):
        """Stops reading until released."""
        state = self.server.state
        state.log({"event": "body-held", "path": path, "bytes": received, "content_length": length,
                   "time": time.time()})
        state.released.wait()

    def send_answer(self, answer):
        if answer.get("silence"):
            self.wait_for_close(-1)
            return
        data, body_start = build_answer(answer)
        cut = None
        if "cut_at" in answer:
            cut = int(answer["cut_at"])
        elif "cut_body_at" in answer:
            cut = body_start + int(answer["cut_body_at"])
        if cut is not None:
            data = data[:cut]
        splits = [int(o) for o in answer.get("split_at", [])]
        splits += [body_start + int(o) for o in answer.get("split_body_at", [])]
        splits = sorted(o for o in set(splits) if 0 < o < len(data))
        pause = answer.get("piece_delay_ms", 100) / 1000.0
        if answer.get("delay_ms"):
            time.sleep(answer["delay_ms"] / 1000.0)
        start = 0
        for offset in splits + [len(data)]:
            if start > 0:
                time.sleep(pause)
            self.conn.sendall(data[start:offset])
            start = offset
        if "endless_chunks" in answer:
            size = int(answer["endless_chunks"])
            chunk = b"%x\r\n" % size + b"x" * size + b"\r\n"
            while True:
                self.conn.sendall(chunk)
        if "trailing_bytes" in answer:
            left = int(answer["trailing_bytes"])
            junk = b"y" * 65536
            while left > 0:
                self.conn.sendall(junk[:left])
                left -= len(junk)
        if cut is None:
            self.wait_for_close(answer.get("keep_open_ms", 0))

    def wait_for_close(self, ms):
        """Keeps the connection for ms (-1: until the client closes it)."""
        if ms == 0:
            return
        self.conn.settimeout(None if ms < 0 else ms / 1000.0)
        try:
            while self.conn.recv(65536):
                pass
            self.client_closed = True
        except socket.timeout:
            pass
        except OSError:
            self.client_closed = True

    def finish(self):
        try:
            self.conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.conn.close()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


class Server6(Server):
    address_family = socket.AF_INET6

    def server_bind(self):
        self.socket.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
        super().server_bind()


def listen_on_loopback(port):
    """Servers on 127.0.0.1 and ::1 with one port (the IPv6 one is None
    where the host has no ::1)."""
    for _ in range(50):
        server = Server(("127.0.0.1", port), Handler)
        try:
            return server, Server6(("::1", server.server_address[1]), Handler)
        except OSError as e:
            if e.errno in (errno.EADDRNOTAVAIL, errno.EAFNOSUPPORT):
                return server, None
            server.server_close()
            if port:
                raise
    raise OSError("no port free on both loopback addresses")


# ---------------------------------------------------------------------------
# Test CA

def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_certificates(folder, names):
    ca_key, ca_pem = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, pem = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(folder, "server.ext")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run(["openssl", "req", "-x509"] + ec + ["-keyout", ca_key, "-out", ca_pem, "-days", "2",
         "-subj", "/CN=Zirko Test CA",
         "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign"])
    alt = []
    for n in names:
        try:
            socket.inet_aton(n)
            alt.append("IP:" + n)
        except OSError:
            alt.append("DNS:" + n)
    with open(ext, "w") as f:
        f.write("basicConstraints=CA:FALSE\n")
        f.write("keyUsage=digitalSignature,keyEncipherment\n")
        f.write("extendedKeyUsage=serverAuth\n")
        f.write("subjectAltName=" + ",".join(alt) + "\n")
    run(["openssl", "req"] + ec + ["-keyout", key, "-out", csr, "-subj", "/CN=" + names[0]])
    run(["openssl", "x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key,
         "-CAcreateserial", "-out", pem, "-days", "2", "-extfile", ext])
    return ca_pem, pem, key


# ---------------------------------------------------------------------------

def control(servers, state):
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            command = json.loads(line)
            cmd = command.get("cmd")
            if cmd == "script":
                state.set_rules(command.get("rules", []))
            elif cmd == "add":
                state.add_rule(command["rule"])
            elif cmd == "versions":
                VERSIONS.clear()
                VERSIONS.update(command.get("values", {}))
            elif cmd == "reset":
                state.set_rules([])
            elif cmd == "teamrooms":
                TEAMROOM_LIST[0] = command["list"]
            elif cmd == "accounts":
                set_accounts(command.get("accounts"))
            elif cmd == "strict":
                set_strict(command)
            elif cmd == "mss":
                for server in servers:
                    server.socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, int(command["bytes"]))
            elif cmd == "release":
                state.released.set()
            elif cmd == "quit":
                reply({"ok": True})
                break
            else:
                raise ValueError("unknown command %r" % cmd)
            reply({"ok": True})
        except (ValueError, KeyError, TypeError, OSError) as e:
            reply({"ok": False, "error": str(e)})
    for server in servers[1:]:
        server.shutdown()
    servers[0].shutdown()


def reply(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description="Web API stand-in for tests")
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--names", default="localhost,127.0.0.1")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--send-ca", action="store_true")
    args = parser.parse_args()

    os.makedirs(args.dir, exist_ok=True)
    global OUT_DIR
    OUT_DIR = args.dir
    log_path = os.path.join(args.dir, "requests.jsonl")
    open(log_path, "w").close()
    state = State(log_path)

    context, ca_pem = None, None
    if not args.plain:
        ca_pem, pem, key = make_certificates(args.dir, [n for n in args.names.split(",") if n])
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        if args.send_ca:
            chain = os.path.join(args.dir, "chain.pem")
            with open(chain, "w") as out, open(pem) as leaf, open(ca_pem) as ca:
                out.write(leaf.read() + ca.read())
            pem = chain
        context.load_cert_chain(pem, key)

        def remember_sni(sslsocket, name, ctx):
            sslsocket.zirko_sni = name
        context.sni_callback = remember_sni

    try:
        server, server6 = listen_on_loopback(args.port)
    except OSError as e:
        sys.stderr.write("webapi_standin: cannot listen on port %d: %s\n" % (args.port, e))
        sys.exit(1)
    servers = [x for x in (server, server6) if x is not None]
    for x in servers:
        x.state = state
        x.context = context
    reply({"port": server.server_address[1], "ca": ca_pem, "log": log_path, "ipv6": server6 is not None})
    threading.Thread(target=control, args=(servers, state), daemon=True).start()
    if server6 is not None:
        threading.Thread(target=server6.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()
    server.serve_forever(poll_interval=0.05)
    for x in servers:
        x.server_close()


if __name__ == "__main__":
    main()
