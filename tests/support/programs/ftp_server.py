#!/usr/bin/python3
"""A loopback FTP server for the update download's end-to-end tests.

Usage: ftp_server.py LOGIN FOLDER [HOLD]

Reads the password from the first line of standard input (kept off the command line, as the
configurator keeps its own) and serves FOLDER read-only to LOGIN. The client's command line names a
host but no port, so the server listens on the FTP port 21 (which needs root) of a loopback address
chosen at random, so that tests running side by side do not meet; it prints that address on a line
of its own once it listens. With HOLD, a download first creates HOLD + ".asked" and then waits until
the file HOLD exists before it sends anything, so that a test can look at the client while it surely
runs, or leave it hanging. Runs until it is stopped.
"""

import errno
import os
import random
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    login, folder = sys.argv[1], sys.argv[2]
    hold = sys.argv[3] if len(sys.argv) > 3 else None
    password = sys.stdin.readline().rstrip("\n")

    authorizer = DummyAuthorizer()
    authorizer.add_user(login, password, folder, perm="elr")

    class Handler(FTPHandler):
        def ftp_RETR(self, file):
            if hold:
                open(hold + ".asked", "w").close()
                # Held for at most ten minutes: a test that forgot its server must not leave it for ever.
                deadline = time.monotonic() + 600
                while not os.path.exists(hold) and time.monotonic() < deadline:
                    time.sleep(0.02)
            return super().ftp_RETR(file)

    Handler.authorizer = authorizer
    Handler.banner = "test server ready"
    Handler.auth_failed_timeout = 0  # a wrong password is answered at once
    server = None
    for _ in range(100):
        address = "127.%d.%d.%d" % (random.randint(1, 254), random.randint(0, 255), random.randint(1, 254))
        try:
            server = FTPServer((address, 21), Handler)
            break
        except OSError as error:
            if error.errno != errno.EADDRINUSE:
                raise
    if server is None:
        sys.exit("no free loopback address for port 21")
    print(address, flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
