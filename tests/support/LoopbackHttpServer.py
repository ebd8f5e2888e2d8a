#!/usr/bin/env python3
"""A file server on loopback for the tests: serves one folder over HTTP, or HTTPS when given a
certificate and key, on a free port (see the handler for held downloads, and MISBEHAVIOURS for
the faults of a bad server it can show). It writes the port into a file once it listens (the tests
wait for that file), appends every request's path to a log file, and quits by itself when the
process that started it is gone, or the folder it serves."""

import argparse
import functools
import http.server
import os
import ssl
import sys
import threading
import time

# Every misbehaviour ends by itself: a client that never hangs up costs the server a thread for
# this long at most, and an endless body is endless only up to this many bytes.
HOLD_SECONDS = 120
ENDLESS_BYTES = 1 << 30
CHUNK = b"\xa5" * 65536


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    log_lock = threading.Lock()

    class Handler(http.server.SimpleHTTPRequestHandler):
        # Error pages as large as a small firmware image, so that a client which took an error
        # page for a download cannot be saved by a size check.
        error_message_format = http.server.DEFAULT_ERROR_MESSAGE + "<!--" + "x" * 2000 + "-->"

        def log_message(self, format, *values):
            pass

        # A file asked for under "/hold/" gets its headers and first bytes at once (the client
        # waits for those before its download starts) and the rest only when a file named
        # "release" appears in the served folder, so that a test decides when a download may end.
        def translate_path(self, path):
            if path.startswith("/hold/"):
                path = path[len("/hold"):]
            return super().translate_path(path)

        def copyfile(self, source, outputfile):
            if self.path.startswith("/hold/"):
                outputfile.write(source.read(16))
                outputfile.flush()
                release = os.path.join(args.root, "release")
                deadline = time.monotonic() + 60
                while not os.path.exists(release) and time.monotonic() < deadline:
                    time.sleep(0.02)
            super().copyfile(source, outputfile)

        def send_head(self):
            self.log_request_line()
            return super().send_head()

        def log_request_line(self):
            with log_lock, open(args.log, "a") as log:
                log.write(self.command + " " + self.path + "\n")

        def do_GET(self):
            for prefix, behave in MISBEHAVIOURS:
                if self.path.startswith(prefix):
                    self.log_request_line()
                    behave(self, self.path[len(prefix):])
                    return
            super().do_GET()

        # The misbehaviours: each answers a path under its prefix, "rest" being what follows it.

        def served_bytes(self, rest):
            path = super().translate_path("/" + rest)
            try:
                with open(path, "rb") as f:
                    return f.read()
            except OSError:
                return b"x" * 1000

        def hold(self):
            deadline = time.monotonic() + HOLD_SECONDS
            while time.monotonic() < deadline and os.path.isdir(args.root):
                time.sleep(0.05)

        def send_endlessly(self, limit):
            sent = 0
            try:
                while sent < limit and os.path.isdir(args.root):
                    self.wfile.write(CHUNK)
                    sent += len(CHUNK)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                pass  # the client gave up, as it should

        def stall_after_headers(self, rest):
            self.send_response(200)
            self.send_header("Content-Length", str(len(self.served_bytes(rest))))
            self.end_headers()
            self.wfile.flush()
            self.hold()

        def stall_mid_body(self, rest):
            body = self.served_bytes(rest)
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[:20])
            self.wfile.flush()
            self.hold()

        def trickle(self, rest):
            # A byte now and then: never silent for long, never done.
            body = self.served_bytes(rest)
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            deadline = time.monotonic() + HOLD_SECONDS
            try:
                for byte in body:
                    if time.monotonic() > deadline or not os.path.isdir(args.root):
                        break
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
                    time.sleep(0.05)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                pass

        def second_fails(self, rest):
            # The first request for a file is answered, every later one with 404.
            with log_lock:
                first = rest not in answered_once
                answered_once.add(rest)
            if first:
                body = self.served_bytes(rest)
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            else:
                self.send_error(404)

        def endless_body(self, rest):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.end_headers()
            self.send_endlessly(ENDLESS_BYTES)

        def huge_length(self, rest):
            self.send_response(200)
            self.send_header("Content-Length", str(200 * 1000 * 1000))
            self.end_headers()
            self.send_endlessly(200 * 1000 * 1000)

        def redirect(self, location):
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def redirect_loop(self, rest):
            self.redirect(self.path)

        def redirect_to(self, rest):
            # "/redirect-to/http://host/x" leads to that address, "/redirect-to//x" to "/x".
            self.redirect(rest)

    answered_once = set()
    MISBEHAVIOURS = [
        ("/trickle/", Handler.trickle),
        ("/second-fails/", Handler.second_fails),
        ("/stall-headers/", Handler.stall_after_headers),
        ("/stall-body/", Handler.stall_mid_body),
        ("/endless/", Handler.endless_body),
        ("/huge-length/", Handler.huge_length),
        ("/redirect-loop/", Handler.redirect_loop),
        ("/redirect-to/", Handler.redirect_to),
    ]

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=args.root))
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)

    # It quits when the process that started it is gone, or its folder: a test program under Wine
    # cannot follow the Linux process it started (this one's parent is then init from the start),
    # but it removes the folder when it ends. A test that crashed there leaves the folder behind:
    # no test runs longer than the limit.
    parent = os.getppid()
    deadline = time.monotonic() + 900

    def watch_parent():
        while os.getppid() == parent and os.path.isdir(args.root) and time.monotonic() < deadline:
            time.sleep(0.2)
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()

    partial = args.port_file + ".partial"
    with open(partial, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(partial, args.port_file)
    # From here on nothing is printed; the output the server was given may be a test runner's
    # pipe, which must not stay open after the test.
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, 1)
    os.dup2(devnull, 2)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
