# Python's http.server for the download tests, with "Range: bytes=N-"
# answered by 206 (the part from byte N) so that resumed downloads can be
# tested, except below /norange/, where the plain server answers (it
# ignores Range); below /gone/ a missing file is answered 410 Gone, as
# JPL's server answers for files moved to the old versions; every request
# is logged with its status on standard error.
# Usage: python3 rangeserver.py DIR PORTFILE  (the port chosen is written
# to PORTFILE once the server listens).
import http.server
import os
import re
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        m = re.fullmatch(r"bytes=(\d+)-", self.headers.get("Range", ""))
        path = self.translate_path(self.path)
        if self.path.startswith("/gone/") and not os.path.exists(path):
            self.send_error(410)
            return None
        if not m or self.path.startswith("/norange/") or not os.path.isfile(path):
            return super().send_head()
        size = os.path.getsize(path)
        start = int(m.group(1))
        if start >= size:
            self.send_error(416)
            return None
        f = open(path, "rb")
        f.seek(start)
        self.send_response(206)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size))
        self.send_header("Content-Length", str(size - start))
        self.end_headers()
        return f


root, portfile = sys.argv[1], sys.argv[2]
os.chdir(root)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(portfile + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(portfile + ".tmp", portfile)
server.serve_forever()
