#!/usr/bin/env bash
# Makes the certificates of the local school server in <outdir>:
#   ca.pem, ca.key          a small certificate authority the client is told to trust
#   server.pem, server.key  the server's certificate, signed by it, for 127.0.0.1 and localhost
# Does nothing when all four files are there. Safe to run from several
# processes at once (the folder is locked while the files are made).
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <outdir>" >&2
  exit 2
fi
outdir=$1
mkdir -p "$outdir"
cd "$outdir"

exec 9>".make-cert.lock"
flock 9

if [ -s ca.pem ] && [ -s ca.key ] && [ -s server.pem ] && [ -s server.key ]; then
  # The application refuses a CA certificate other users could change.
  chmod go-w ca.pem server.pem 2>/dev/null || true
  exit 0
fi

umask 077
work=$(mktemp -d .make-cert.XXXXXX)
trap 'rm -rf "$work"' EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -sha256 -days 3650 \
  -subj "/CN=velmora local test CA" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null

openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -sha256 \
  -subj "/CN=localhost" \
  -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null

cat > "$work/server.ext" <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT

openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
  -days 825 -sha256 -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null

# Certificates are public; the keys stay readable by the owner only.
chmod 644 "$work/ca.pem" "$work/server.pem"
mv "$work/ca.key" "$work/ca.pem" "$work/server.key" "$work/server.pem" .
echo "certificates written to $(pwd)"
