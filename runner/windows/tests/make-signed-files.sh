#!/usr/bin/env bash
# Makes the files the signature test checks, from a fresh test certificate
# (nothing secret is kept): OUT/unsigned.exe, signed.exe (by "Velmora Test
# Publisher"), other.exe (by "Someone Else"), altered.exe (signed.exe with one
# byte of code changed) and root.cer, the test root in DER form.
#   make-signed-files.sh SOURCE.exe OUT
set -euo pipefail
source=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cd "$out"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Velmora Test Root" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout root.key -out root.pem 2>/dev/null
openssl x509 -in root.pem -outform DER -out root.cer

leaf() {
  local name=$1 subject=$2
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$subject" -keyout "$name.key" -out "$name.csr" 2>/dev/null
  printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" "extendedKeyUsage=codeSigning" \
    >"$name.ext"
  openssl x509 -req -in "$name.csr" -CA root.pem -CAkey root.key -CAcreateserial -days 2 \
    -extfile "$name.ext" -out "$name.pem" 2>/dev/null
  osslsigncode sign -certs "$name.pem" -key "$name.key" -h sha256 -n velmora -in unsigned.exe -out "$name.exe" \
    >/dev/null
}

cp "$source" unsigned.exe
leaf signed "Velmora Test Publisher"
leaf other "Someone Else"

# One byte inside the code, far from the headers and the signature.
cp signed.exe altered.exe
offset=$((0x600))
byte=$(od -An -tu1 -j "$offset" -N1 signed.exe | tr -d ' ')
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of=altered.exe bs=1 seek="$offset" conv=notrunc status=none
cmp -s signed.exe altered.exe && { echo "altered.exe did not change" >&2; exit 1; }

rm -f ./*.key ./*.csr ./*.srl ./*.ext
echo "signed files in $out"
