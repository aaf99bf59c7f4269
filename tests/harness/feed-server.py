#!/usr/bin/python3
"""A small HTTP server for the web tests, on 127.0.0.1 only, at a port the
system picks: it writes the port to FOLDER/port and one line per request to
FOLDER/requests (the path and the conditional headers it carried).

    feed-server.py FOLDER [CERTIFICATE KEY [ELSEWHERE]]

With a certificate and its key it speaks HTTPS, and /elsewhere redirects to
ELSEWHERE + /feed.xml (another server's address).

/feed.xml       an RSS 2.0 feed with an ETag and a Last-Modified; 304 when
                a request names either. FOLDER/version (1 or 2, 1 when
                missing) picks its titles; version 2 answers only once
                FOLDER/release is there; version 3 is an HTML page
/page.html      an HTML page
/gzip.txt       plain text, gzip-compressed on the way when the client
                accepts gzip; /gzip-always.txt packed whatever it accepts
/large          17 MB of text with its length; /large-unsized the same without
/redirect/N     N redirects, then the feed
/stall          takes the request and never answers
/shutdown       answers, then the server ends (the server gone)
"""
import gzip
import http.server
import os
import ssl
import sys
import time

FEED = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>The test's feed</title>
%s</channel></rss>
"""
TITLES = {1: ["Glimmer from the web", "Second &amp; last"], 2: ["One of the new", "Two of the new"]}


def feed(version):
    return (FEED % "".join("<item><title>%s</title></item>\n" % t for t in TITLES[version])).encode("utf-8")


LAST_MODIFIED = "Sun, 06 Nov 1994 08:49:37 GMT"
LARGE = 17 << 20


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setting(self, name, default):
        try:
            with open(os.path.join(self.server.folder, name)) as f:
                return f.read().strip()
        except FileNotFoundError:
            return default

    def note(self):
        with open(os.path.join(self.server.folder, "requests"), "a") as log:
            log.write("%s if-none-match=%s if-modified-since=%s accept-encoding=%s\n" % (
                self.path, self.headers.get("If-None-Match", ""), self.headers.get("If-Modified-Since", ""),
                self.headers.get("Accept-Encoding", "")))

    def send(self, status, body, content_type, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.note()
        path = self.path
        if path == "/feed.xml":
            version = int(self.setting("version", "1"))
            if version == 3:
                self.send(200, b"<!DOCTYPE html><html><body>Moved</body></html>", "text/html")
                return
            etag = '"v%d"' % version
            while version == 2 and not os.path.exists(os.path.join(self.server.folder, "release")):
                time.sleep(0.05)
            if (self.headers.get("If-None-Match") == etag or
                    (version == 1 and self.headers.get("If-Modified-Since") == LAST_MODIFIED)):
                self.send_response(304)
                self.send_header("ETag", etag)
                self.end_headers()
                return
            headers = [("ETag", etag), ("Cache-Control", "max-age=600")]
            if version == 1:
                headers.append(("Last-Modified", LAST_MODIFIED))
            self.send(200, feed(version), "application/rss+xml", headers)
        elif path == "/page.html":
            self.send(200, b"<!DOCTYPE html><html><body>A page</body></html>", "text/html; charset=utf-8")
        elif path == "/gzip.txt":
            # Packed when the client says it can unpack, as servers do.
            text = "Packed line\nZw\u00f6lf\n".encode("utf-8")
            if "gzip" in self.headers.get("Accept-Encoding", ""):
                self.send(200, gzip.compress(text), "text/plain; charset=utf-8", [("Content-Encoding", "gzip")])
            else:
                self.send(200, text, "text/plain; charset=utf-8")
        elif path == "/gzip-always.txt":
            self.send(200, gzip.compress(b"Packed anyway\n"), "text/plain", [("Content-Encoding", "gzip")])
        elif path == "/large":
            self.send(200, b"a" * LARGE, "text/plain")
        elif path == "/large-unsized":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            chunk = b"a" * (1 << 20)
            for _ in range(LARGE >> 20):
                self.wfile.write(chunk)
        elif path.startswith("/redirect/"):
            left = int(path[len("/redirect/"):])
            self.send_response(302)
            self.send_header("Location", "/feed.xml" if left <= 1 else "/redirect/%d" % (left - 1))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/elsewhere" and self.server.elsewhere:
            self.send_response(302)
            self.send_header("Location", self.server.elsewhere + "/feed.xml")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/shutdown":
            self.send(200, b"bye", "text/plain", [("Connection", "close")])
            self.wfile.flush()
            os._exit(0)
        elif path == "/stall":
            while True:
                time.sleep(60)
        else:
            self.send(404, b"no such page", "text/plain")


def main():
    folder = sys.argv[1]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.folder = folder
    server.elsewhere = sys.argv[4] if len(sys.argv) > 4 else ""
    if len(sys.argv) > 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(os.path.join(folder, "port.tmp"), "w") as port:
        port.write(str(server.server_address[1]))
    os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
