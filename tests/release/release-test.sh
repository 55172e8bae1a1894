#!/usr/bin/env bash
# The release: signed with a test certificate made here and time-stamped by a stand-in time-stamp
# authority on this machine, the signature and the time stamp verified against their
# certificates, the checksums of the archive and of every file in it checked; a file changed
# after the release fails both checks; one of the two signing files alone is refused.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
export TMPDIR="$top/build/tmp"
mkdir -p "$TMPDIR"
source "$top/scripts/deps.sh"
kestrune_need_packages "${KESTRUNE_RELEASE_PACKAGES[@]}"
work="$(mktemp -d "$TMPDIR/release-test.XXXXXX")"
tsa_pid=""
trap '[ -n "$tsa_pid" ] && kill "$tsa_pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# A self-signed code-signing certificate and its key.
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 2 -subj "/CN=Kestrune Test Signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null

# The stand-in time-stamp authority: openssl answers RFC 3161 requests posted over HTTP.
mkdir "$work/tsa"
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 2 -subj "/CN=Kestrune Test TSA" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=critical,timeStamping" \
  -keyout "$work/tsa/key.pem" -out "$work/tsa/cert.pem" 2>/dev/null
echo 01 >"$work/tsa/serial"
cat >"$work/tsa/tsa.cnf" <<CNF
[ tsa ]
default_tsa = stand_in
[ stand_in ]
serial = $work/tsa/serial
crypto_device = builtin
signer_cert = $work/tsa/cert.pem
signer_key = $work/tsa/key.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
CNF
python3 - "$work/tsa/tsa.cnf" >"$work/tsa/port" <<'PY' &
import http.server, os, subprocess, sys, tempfile
config = sys.argv[1]
class Authority(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        with tempfile.TemporaryDirectory() as d:
            open(os.path.join(d, "query"), "wb").write(query)
            subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile", os.path.join(d, "query"),
                            "-out", os.path.join(d, "reply")], check=True, capture_output=True)
            reply = open(os.path.join(d, "reply"), "rb").read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Authority)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
tsa_pid=$!
for _ in $(seq 50); do [ -s "$work/tsa/port" ] && break; sleep 0.1; done
[ -s "$work/tsa/port" ] || { echo "the stand-in time-stamp authority did not start" >&2; exit 1; }

SIGN_CERT="$work/cert.pem" SIGN_KEY="$work/key.pem" SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$work/tsa/port")/" \
  KESTRUNE_RELEASE_DIR="$work/out" \
  "$top/scripts/release.sh" >"$work/release.log" 2>&1 || { cat "$work/release.log" >&2; exit 1; }
shopt -s nullglob
archives=("$work"/out/kestrune-*.zip)
[ ${#archives[@]} -eq 1 ] || { fail "one archive expected, found: ${archives[*]}"; exit 1; }
archive="$(basename "${archives[0]}")"
# Named after the version the program's resource script gives it.
version="$(sed -n 's/^ *FILEVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1.\2.\3.\4/p' "$top/app/resources/kestrune.rc")"
[ "$archive" = "kestrune-$version.zip" ] || fail "the archive is $archive, not kestrune-$version.zip"

# The archive's checksum beside it.
(cd "$work/out" && sha256sum -c --strict "$archive.sha256") >/dev/null || fail "$archive.sha256 does not match"
grep -qx "[0-9a-f]\{64\}  $archive" "$work/out/$archive.sha256" || fail "$archive.sha256 is not one line of sha256sum"

# Inside: SHA256SUMS names every other file once, and each matches.
python3 - "$work/out/$archive" "$work/x" <<'PY'
import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
PY
listed="$(awk '{print $2}' "$work/x/SHA256SUMS" | sort)"
present="$(cd "$work/x" && ls -A | grep -vx SHA256SUMS | sort)"
[ "$listed" = "$present" ] || fail "SHA256SUMS lists [$listed], the archive holds [$present]"
(cd "$work/x" && sha256sum -c --strict SHA256SUMS) >/dev/null || fail "SHA256SUMS does not match the files"

# The program is signed by the test certificate, the signature covers it, and it carries the
# authority's time stamp.
osslsigncode verify -in "$work/x/kestrune.exe" -CAfile "$work/cert.pem" -TSA-CAfile "$work/tsa/cert.pem" \
  >"$work/verify.log" 2>&1 || { cat "$work/verify.log" >&2; fail "the signature of kestrune.exe does not verify"; }
grep -q "Subject: /CN=Kestrune Test Signer" "$work/verify.log" || fail "the signer is not the test certificate"
grep -q "Timestamp Server Signature verification: ok" "$work/verify.log" || fail "kestrune.exe has no valid time stamp"

# A byte changed after the release fails both checks.
python3 - "$work/x/kestrune.exe" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
data[len(data) // 3] ^= 0xFF  # inside the code, which the signature's digest covers
open(path, "wb").write(data)
PY
(cd "$work/x" && sha256sum -c --strict --quiet SHA256SUMS) >/dev/null 2>&1 && fail "a changed kestrune.exe passes SHA256SUMS"
osslsigncode verify -in "$work/x/kestrune.exe" -CAfile "$work/cert.pem" -TSA-CAfile "$work/tsa/cert.pem" \
  >/dev/null 2>&1 && fail "a changed kestrune.exe still verifies"

# A certificate without its key is refused, and no archive is made.
if SIGN_CERT="$work/cert.pem" KESTRUNE_RELEASE_DIR="$work/refused" "$top/scripts/release.sh" >/dev/null 2>&1; then
  fail "a certificate without a key was accepted"
fi
[ ! -e "$work/refused" ] || fail "a refused release left an archive"

if [ "$failures" -ne 0 ]; then
  echo "release-test: $failures check(s) failed" >&2
  exit 1
fi
echo "release-test: signed release, signature and checksums verified"
