"""A small HTTP server for the web tests, on a free loopback port (printed as the first line).

GET /files/NAME       the file NAME of the folder given as first argument (404 when missing)
GET /status/CODE      an empty answer with that status
GET /truncated        announces 1000 bytes, sends 10, and closes
GET /endless          a body without end (no length), until the client stops reading
GET /bytes/N          N bytes of 'x'
GET /fault/KIND/NAME  the file NAME when it ends in ".manifest", otherwise the answer of /KIND
                      (status/404, status/500, truncated or endless) for it
GET /redirect?to=URL  a 302 to URL (escaped)
GET /stall            announces 1000 bytes, sends 10, then nothing for a minute
Every request is appended to the folder's ".requests" log, one path per line; a request by another
method than GET is logged as "METHOD path" and answered 405.
With a certificate and its key as second and third arguments, it speaks https.
"""
import http.server
import os
import ssl
import sys
import time
import urllib.parse

root = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, length=None):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with open(os.path.join(root, ".requests"), "a") as log:
            log.write(self.path + "\n")
        path = self.path
        if path.startswith("/fault/"):
            kind, _, name = path[len("/fault/"):].rpartition("/")
            path = "/files/" + name if name.endswith(".manifest") else "/" + kind
        if path.startswith("/files/"):
            name = path[len("/files/"):]
            file = os.path.join(root, name)
            if "/" in name or ".." in name or not os.path.isfile(file):
                self.answer(404, b"missing")
                return
            with open(file, "rb") as f:
                self.answer(200, f.read())
        elif path.startswith("/status/"):
            self.answer(int(path[len("/status/"):]), b"")
        elif path == "/truncated":
            self.answer(200, b"0123456789", length=1000)
            self.close_connection = True
        elif path == "/endless":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = b"x" * 65536
            try:
                while True:
                    self.wfile.write(chunk)
            except OSError:
                pass
            self.close_connection = True
        elif path.startswith("/redirect?to="):
            self.send_response(302)
            self.send_header("Location", urllib.parse.unquote(path[len("/redirect?to="):]))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            time.sleep(60)
            self.close_connection = True
        elif path.startswith("/bytes/"):
            self.answer(200, b"x" * int(path[len("/bytes/"):]))
        else:
            self.answer(404, b"unknown")

    def refuse(self):
        with open(os.path.join(root, ".requests"), "a") as log:
            log.write(self.command + " " + self.path + "\n")
        self.answer(405, b"")

    do_HEAD = do_POST = do_PUT = do_DELETE = do_PATCH = do_OPTIONS = refuse


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that stops reading (a capped body) is expected


server = Server(("127.0.0.1", 0), Handler)
if len(sys.argv) > 3:
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(sys.argv[2], sys.argv[3])
    server.socket = tls.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
