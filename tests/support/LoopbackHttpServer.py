#!/usr/bin/env python3
"""A file server on loopback for the tests: serves one folder over HTTP, or HTTPS when given a
certificate and key, on a free port (see the handler for held downloads). It writes the port into a file once it listens (the tests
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
            with log_lock, open(args.log, "a") as log:
                log.write(self.command + " " + self.path + "\n")
            return super().send_head()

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
