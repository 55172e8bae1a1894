# Sourced: installs the Debian packages named as arguments when they are missing.
kestrune_need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  # With their recommended packages: Wine's X libraries and fonts belong to what the tests run on.
  $sudo apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}" >&2
}

KESTRUNE_BUILD_PACKAGES=(cmake make g++ g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
                         libz-mingw-w64-dev zlib1g-dev)
# unzip and python3 check the archives the program writes.
KESTRUNE_RUN_PACKAGES=(wine wine64 fonts-wine xvfb xauth x11-utils unzip python3)
# The release archive: the version read from the program, the signature; openssl makes the test's
# certificate.
KESTRUNE_RELEASE_PACKAGES=(python3 osslsigncode openssl)
