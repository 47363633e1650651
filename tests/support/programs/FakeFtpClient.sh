#!/bin/bash
# The update client as the dialog tests see it: it records what it was given, then does what the
# test asked. Tests copy it beside the program as "ZovFTPClient_Proxy.exe" and put a file
# "FakeFtpClient.conf" beside it, read as shell assignments:
#   record=<folder>     where "args" ($0 and the arguments, each NUL-terminated), "stdin", "environ"
#                       and, last, "pid" are written, each complete before it appears
#   ignore_term=1       the request to stop (SIGTERM) is ignored, so only a kill ends it
#   write=1             the local file (argument 9) is written
#   wait_for=<file>     waits until that file exists (at most a minute) before going on
#   hang=<seconds>      then waits that long
#   exit=<code>         the exit status (default 0)

set -u
record= ignore_term=0 write=0 wait_for= hang=0 exit=0
conf="$(dirname -- "$0")/FakeFtpClient.conf"
# shellcheck source=/dev/null
[ -f "$conf" ] && . "$conf"
[ "$ignore_term" = 1 ] && trap '' TERM

put() {  # put NAME: standard input into the record folder under NAME, whole or not at all
  cat > "$record/.$1" && mv -f -- "$record/.$1" "$record/$1"
}

if [ -n "$record" ]; then
  printf '%s\0' "$0" "$@" | put args
  cat | put stdin
  put environ < /proc/$$/environ
  echo $$ | put pid
fi
[ "$write" = 1 ] && echo "<html>fake</html>" > "$9"
if [ -n "$wait_for" ]; then
  end=$((SECONDS + 60))
  while [ ! -e "$wait_for" ] && [ $SECONDS -lt $end ]; do sleep 0.02; done
fi
end=$((SECONDS + hang))
# Short sleeps: whatever ends this program leaves no long sleep behind.
while [ $SECONDS -lt $end ]; do sleep 0.05; done
exit "$exit"
