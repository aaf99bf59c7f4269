#!/usr/bin/env bash
# Signs a Windows program in place: Authenticode, SHA-256, with the release
# key that the environment names (see docs/release.md):
#   GLIMMERLINE_SIGN_CERT       the certificate, with its chain (PEM or DER file)
#   GLIMMERLINE_SIGN_KEY        its private key: a file, or with a token a PKCS#11 URI
#   GLIMMERLINE_SIGN_PKCS11_MODULE  the token's PKCS#11 module, when the key is on one
#   GLIMMERLINE_SIGN_PKCS11_ENGINE  OpenSSL's pkcs11 engine, for osslsigncode before 2.8
#   GLIMMERLINE_SIGN_PASSWORD_FILE  a file with the key's password or the token's PIN, if it has one
#   GLIMMERLINE_SIGN_TIMESTAMP_URL  RFC 3161 time-stamp servers, separated by spaces, asked in turn
#                                   until one answers; none, no time-stamp
# The signing time is SOURCE_DATE_EPOCH, the commit's. Without a time-stamp
# server the same file signed with the same key gives the same bytes; a
# time-stamp keeps the signature valid after the certificate expires, and
# differs from run to run.
#   usage: scripts/sign.sh FILE
set -euo pipefail
file=$1
: "${GLIMMERLINE_SIGN_CERT:?is not set: the certificate to sign with}"
: "${GLIMMERLINE_SIGN_KEY:?is not set: the key to sign with}"
: "${SOURCE_DATE_EPOCH:?is not set: the signing time}"

args=(sign -h sha256 -n "Glimmerline Screen Saver" -time "$SOURCE_DATE_EPOCH"
  -certs "$GLIMMERLINE_SIGN_CERT" -key "$GLIMMERLINE_SIGN_KEY")
if [ -n "${GLIMMERLINE_SIGN_PKCS11_MODULE:-}" ]; then
  args+=(-pkcs11module "$GLIMMERLINE_SIGN_PKCS11_MODULE")
  if [ -n "${GLIMMERLINE_SIGN_PKCS11_ENGINE:-}" ]; then
    args+=(-pkcs11engine "$GLIMMERLINE_SIGN_PKCS11_ENGINE")
  fi
fi
read -ra servers <<<"${GLIMMERLINE_SIGN_TIMESTAMP_URL:-}"
for server in "${servers[@]}"; do
  args+=(-ts "$server")
done
if [ -n "${GLIMMERLINE_SIGN_PASSWORD_FILE:-}" ]; then
  args+=(-readpass "$GLIMMERLINE_SIGN_PASSWORD_FILE")
fi
rm -f "$file.signed"
if ! osslsigncode "${args[@]}" -in "$file" -out "$file.signed" >"$file.signing.log" 2>&1; then
  cat "$file.signing.log" >&2
  rm -f "$file.signed" "$file.signing.log"
  echo "sign: $file could not be signed" >&2
  exit 1
fi
rm -f "$file.signing.log"
mv "$file.signed" "$file"
