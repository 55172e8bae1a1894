#!/usr/bin/env bash
# Builds the release archive build/release/kestrune-<version>.zip: the program, the translator's
# template, the German translation and the user's README. The version is read from the version
# resource of the program just built.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
export TMPDIR="$top/build/tmp"
mkdir -p "$TMPDIR"
source "$top/scripts/deps.sh"
kestrune_need_packages "${KESTRUNE_BUILD_PACKAGES[@]}" python3
source "$top/scripts/build.sh"
kestrune_build "$top"
python3 - "$top" <<'PY'
import struct, sys, zipfile, pathlib
top = pathlib.Path(sys.argv[1])
exe = top / "build/win/kestrune.exe"
data = exe.read_bytes()
at = data.find(struct.pack("<I", 0xFEEF04BD))  # VS_FIXEDFILEINFO's signature
if at < 0:
    sys.exit("kestrune.exe has no version resource")
ms, ls = struct.unpack_from("<II", data, at + 8)
version = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
out = top / "build/release" / f"kestrune-{version}.zip"
out.parent.mkdir(parents=True, exist_ok=True)
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.write(exe, "kestrune.exe")
    z.write(top / "lang/Vazozur-template.ini", "Vazozur-template.ini")
    z.write(top / "lang/Vazozur-de.ini", "Vazozur-de.ini")
    z.write(top / "docs/USER-README.txt", "README.txt")
print(out)
PY
