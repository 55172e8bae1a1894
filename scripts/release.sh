#!/usr/bin/env bash
# Builds the release archive build/release/kestrune-<version>.zip: the program, the translator's
# template, the German translation, the user's README and SHA256SUMS (the checksums of the other
# files, as sha256sum writes them), with kestrune-<version>.zip.sha256 beside it. The version is
# read from the version resource of the program just built.
#
# When SIGN_CERT and SIGN_KEY name a PEM certificate (with its chain) and its private key, the
# program is signed with Authenticode before it goes into the archive, with an RFC 3161 time
# stamp from SIGN_TIMESTAMP_URL when that is set. KESTRUNE_RELEASE_DIR puts the archive
# elsewhere than build/release.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
export TMPDIR="$top/build/tmp"
mkdir -p "$TMPDIR"
source "$top/scripts/deps.sh"

# One of the two without the other would give an unsigned release when a signed one was meant.
if [ -n "${SIGN_CERT:-}" ] || [ -n "${SIGN_KEY:-}" ]; then
  for file in "${SIGN_CERT:-}" "${SIGN_KEY:-}"; do
    if [ -z "$file" ] || [ ! -r "$file" ]; then
      echo "release.sh: SIGN_CERT and SIGN_KEY must both name readable PEM files" >&2
      exit 2
    fi
  done
fi

kestrune_need_packages "${KESTRUNE_BUILD_PACKAGES[@]}" "${KESTRUNE_RELEASE_PACKAGES[@]}"
source "$top/scripts/build.sh"
kestrune_build "$top"

exe="$top/build/win/kestrune.exe"
version="$(python3 - "$exe" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
# VS_FIXEDFILEINFO's signature after the resource's key: the program's code holds the same
# number, to find it in its own resource.
key = data.find("VS_VERSION_INFO".encode("utf-16-le"))
at = data.find(struct.pack("<I", 0xFEEF04BD), key) if key >= 0 else -1
if at < 0:
    sys.exit("kestrune.exe has no version resource")
ms, ls = struct.unpack_from("<II", data, at + 8)
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
PY
)"
out="${KESTRUNE_RELEASE_DIR:-$top/build/release}"
name="kestrune-$version.zip"
mkdir -p "$out"
stage="$(mktemp -d "$TMPDIR/release.XXXXXX")"
trap 'rm -rf "$stage"' EXIT

if [ -n "${SIGN_CERT:-}" ]; then
  # The signature names the program and its home page, as the About box does.
  home="$(sed -n 's/.*kHomePage = L"\([^"]*\)".*/\1/p' "$top/app/about/Contact.h")"
  sign=(sign -certs "$SIGN_CERT" -key "$SIGN_KEY" -h sha256 -n Kestrune ${home:+-i "$home"})
  [ -n "${SIGN_TIMESTAMP_URL:-}" ] && sign+=(-ts "$SIGN_TIMESTAMP_URL")
  osslsigncode "${sign[@]}" -in "$exe" -out "$stage/kestrune.exe" >&2
else
  echo "release.sh: SIGN_CERT and SIGN_KEY not set: kestrune.exe is not signed" >&2
  cp "$exe" "$stage/kestrune.exe"
fi
cp "$top/lang/Vazozur-template.ini" "$top/lang/Vazozur-de.ini" "$stage/"
cp "$top/docs/USER-README.txt" "$stage/README.txt"
files=(kestrune.exe Vazozur-template.ini Vazozur-de.ini README.txt)
(cd "$stage" && sha256sum "${files[@]}" > SHA256SUMS)

rm -f "$out/$name" "$out/$name.sha256"
python3 - "$stage" "$out/$name" "${files[@]}" SHA256SUMS <<'PY'
import sys, zipfile, pathlib
stage, archive, names = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
    for name in names:
        z.write(stage / name, name)
PY
(cd "$out" && sha256sum "$name" > "$name.sha256")
echo "$out/$name"
