# Sourced: a private Wine prefix and HOME inside the build tree, so nothing lands outside it.
# KESTRUNE_WINE_ROOT may point elsewhere (the demo keeps its own prefix).
_kestrune_top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export KESTRUNE_WINE_ROOT="${KESTRUNE_WINE_ROOT:-$_kestrune_top/build/wine}"
export WINEPREFIX="$KESTRUNE_WINE_ROOT/prefix"
export HOME="$KESTRUNE_WINE_ROOT/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
# KESTRUNE_WINE_HOME gives one run another user's HOME, with no XDG_DATA_HOME: Wine then looks
# for the desktop's trash in that HOME's .local/share, which the run lays out itself.
if [ -n "${KESTRUNE_WINE_HOME:-}" ]; then
  export HOME="$KESTRUNE_WINE_HOME"
  unset XDG_DATA_HOME
fi
export WINEDEBUG=-all
# No menu entries or desktop files on the host, and no prompts for Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
export WINEARCH=win64
if [ -x /usr/lib/wine/wine64 ]; then KESTRUNE_WINE=/usr/lib/wine/wine64; else KESTRUNE_WINE="$(command -v wine64 || command -v wine)"; fi
export KESTRUNE_WINE

# Creates the prefix on first use.
kestrune_wine_prefix() {
  # Wine's recycle bin is the desktop's trash in XDG_DATA_HOME; it is only there when that folder is.
  mkdir -p "$HOME" ${XDG_DATA_HOME:+"$XDG_DATA_HOME"}
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX ..." >&2
    "$KESTRUNE_WINE" wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w
  fi
}

# Xvfb has no window manager: Wine then places, activates and frames its windows itself, as Windows
# does, instead of waiting for a manager that never answers.
kestrune_wine_unmanaged() {
  if ! grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    "$KESTRUNE_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    wineserver -w
  fi
}

# A persistent server for the run, and Wine's own background programs (services, devices) started
# at once: neither may inherit the caller's pipes, or ctest would wait for them forever.
kestrune_wineserver_start() {
  wineserver -p </dev/null >/dev/null 2>&1
  "$KESTRUNE_WINE" wineboot </dev/null >/dev/null 2>&1 || true
}
kestrune_wineserver_stop() { wineserver -k </dev/null >/dev/null 2>&1 || true; }
