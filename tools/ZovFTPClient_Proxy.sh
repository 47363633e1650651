#!/bin/bash
# The update client that the configurator starts to fetch a file from the maker's FTP server. The
# build places it beside the program as "ZovFTPClient_Proxy.exe".
#
#   ZovFTPClient_Proxy.exe PROXYHOST PROXYLOGIN PROXYPASSWORD PROXYPORT HOST LOGIN PASSWORD copy LOCALFILE REMOTEFILE ""
#
# PROXYHOST "NAN" means no proxy; any other host is used as an HTTP proxy at PROXYPORT. A password
# given as "-" is read from standard input, one line each, the proxy's before the server's: a
# command line can be read by every user of the machine. curl gets the credentials in a config on
# its standard input for the same reason. The file is written beside LOCALFILE and renamed over it
# once complete, so a failed or cancelled run never leaves half a file under that name.
#
# Exit status: 0 only when the file was saved; 2 for arguments it refuses; curl's status when the
# transfer failed; 143 when asked to stop. Nothing it prints contains a password.

set -u

refuse() {
  echo "ZovFTPClient_Proxy: $1" >&2
  exit 2
}

[ $# -eq 11 ] || refuse "expected 11 arguments, got $#"
proxy_host=$1 proxy_login=$2 proxy_password=$3 proxy_port=$4
server_host=$5 server_login=$6 server_password=$7
command=$8 local_file=$9 remote_file=${10}

[ "$command" = copy ] || refuse "unknown command"
if [ "$proxy_password" = - ]; then
  IFS= read -r proxy_password || true
fi
if [ "$server_password" = - ]; then
  IFS= read -r server_password || true
fi

host_pattern='^[A-Za-z0-9][A-Za-z0-9.-]*$'
[[ $server_host =~ $host_pattern ]] || refuse "bad server host"
[[ $remote_file =~ ^[A-Za-z0-9_][A-Za-z0-9._-]*$ ]] || refuse "bad remote file name"
use_proxy=0
if [ "$proxy_host" != NAN ]; then
  use_proxy=1
  [[ $proxy_host =~ $host_pattern ]] || refuse "bad proxy host"
  [[ $proxy_port =~ ^[0-9]{1,5}$ ]] && [ "$proxy_port" -ge 1 ] && [ "$proxy_port" -le 65535 ] ||
    refuse "bad proxy port"
fi
for text in "$server_login" "$server_password" "$proxy_login" "$proxy_password"; do
  [[ $text == *[[:cntrl:]]* ]] && refuse "control character in a login or password"
done

target_folder=$(dirname -- "$local_file")
[ -d "$target_folder" ] || refuse "no folder for the local file"

# A value in double quotes as curl's config reads it: backslash and quote escaped.
quoted() {
  local text=${1//\\/\\\\}
  printf '"%s"' "${text//\"/\\\"}"
}

config="url = $(quoted "ftp://$server_host/$remote_file")"
[ -n "$server_login" ] && config+=$'\n'"user = $(quoted "$server_login:$server_password")"
if [ $use_proxy -eq 1 ]; then
  config+=$'\n'"proxy = $(quoted "http://$proxy_host:$proxy_port")"
  [ -n "$proxy_login" ] && config+=$'\n'"proxy-user = $(quoted "$proxy_login:$proxy_password")"
fi

partial=$(mktemp -- "$target_folder/.$(basename -- "$local_file").XXXXXX") || exit 1
config+=$'\n'"output = $(quoted "$partial")"

curl_pid=
stop() {
  [ -n "$curl_pid" ] && kill "$curl_pid" 2>/dev/null && wait "$curl_pid"
  rm -f -- "$partial"
  exit 143
}
trap stop TERM INT HUP

# In the background so that a request to stop is handled at once, not after the transfer.
# -q first: no ~/.curlrc may change what is fetched or where it goes.
printf '%s\n' "$config" |
  curl -q --silent --show-error --proto =ftp --connect-timeout 30 --max-time 110 --config - &
curl_pid=$!
wait "$curl_pid"
status=$?
curl_pid=

if [ $status -ne 0 ]; then
  rm -f -- "$partial"
  exit $status
fi
# mktemp makes the file for its owner only; the saved file gets the usual rights.
chmod "$(printf '%o' $((0666 & ~8#$(umask))))" -- "$partial" &&
  mv -f -- "$partial" "$local_file" || {
  rm -f -- "$partial"
  exit 1
}
exit 0
