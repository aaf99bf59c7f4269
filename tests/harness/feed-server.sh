#!/bin/sh
# Test fixture: the feed servers of the web tests (feed-server.py) on
# 127.0.0.1, for the Windows tests that cannot start a host program: one
# over HTTP, and one over HTTPS with a certificate of a test authority made
# here (STATE/tls/ca.pem), which nothing trusts until a test adds it to its
# own prefix's store.
#   feed-server.sh start STATE   starts them; they write STATE/port and
#                                STATE/secure/port
#   feed-server.sh stop STATE    ends them, if they still run
set -u
action=$1
state=$2
here=$(dirname "$0")

stop() {
  for pidfile in "$state/pid" "$state/secure/pid"; do
    if [ -f "$pidfile" ]; then
      pid=$(cat "$pidfile")
      # Only our own server, should the number have been taken since.
      if grep -qs feed-server "/proc/$pid/cmdline"; then
        kill "$pid" 2>/dev/null || true
      fi
      rm -f "$pidfile"
    fi
  done
}

# Starts a server in FOLDER with the rest as its arguments; waits for its port.
serve() {
  folder=$1
  shift
  mkdir -p "$folder"
  /usr/bin/python3 "$here/feed-server.py" "$folder" "$@" </dev/null >"$folder/errors.txt" 2>&1 &
  echo $! >"$folder/pid"
  i=0
  while [ ! -f "$folder/port" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  [ -f "$folder/port" ]
}

authority() {
  tls=$1
  mkdir -p "$tls"
  # The address both as an IP address and as a DNS name: Wine's WinHTTP
  # matches the host only against DNS names, Windows and OpenSSL the IP one.
  printf 'subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$tls/server.ext"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tls/ca.key" -out "$tls/ca.pem" -days 2 \
    -subj "/CN=Glimmerline test authority" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign" 2>/dev/null &&
    openssl req -newkey rsa:2048 -nodes -keyout "$tls/server.key" -out "$tls/server.csr" -subj "/CN=127.0.0.1" \
      2>/dev/null &&
    openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial \
      -out "$tls/server.pem" -days 2 -extfile "$tls/server.ext" 2>/dev/null
}

case $action in
  start)
    stop
    rm -rf "$state"
    mkdir -p "$state"
    serve "$state" &&
      authority "$state/tls" &&
      serve "$state/secure" "$state/tls/server.pem" "$state/tls/server.key" "http://127.0.0.1:$(cat "$state/port")"
    ;;
  stop)
    stop
    ;;
esac
