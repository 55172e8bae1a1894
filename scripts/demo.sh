# Sourced after wine-env.sh: lays out the demo browser install in the Wine prefix and runs the
# program on it, on the user's display or headless with a screenshot.

# The browser folder, as Wine sees it and as Linux sees it.
KESTRUNE_DEMO_DIR_WIN='C:\Program Files\Opera'
KESTRUNE_DEMO_DIR="$WINEPREFIX/drive_c/Program Files/Opera"

# Copies the demo install's files that are missing, so changes made in an earlier run stay, and
# always the freshly built programs.
kestrune_demo_layout() {
  local top="$1" src="$1/demo/opera" rel
  mkdir -p "$KESTRUNE_DEMO_DIR"
  while IFS= read -r -d '' rel; do
    rel="${rel#"$src"/}"
    if [ ! -e "$KESTRUNE_DEMO_DIR/$rel" ]; then
      mkdir -p "$(dirname "$KESTRUNE_DEMO_DIR/$rel")"
      cp "$src/$rel" "$KESTRUNE_DEMO_DIR/$rel"
    fi
  done < <(find "$src" -type f -print0)
  cp -f "$top/build/win/kestrune.exe" "$top/build/win/Opera.exe" "$KESTRUNE_DEMO_DIR/"
}

# Runs a program of the demo folder with that folder as its working folder (Wine maps the Linux
# working folder to C:\Program Files\Opera).
kestrune_demo_exec() {
  (cd "$KESTRUNE_DEMO_DIR" && exec "$KESTRUNE_WINE" "$KESTRUNE_DEMO_DIR_WIN\\$1" "${@:2}")
}

# Without a window manager nothing draws title bars, so for screenshots Wine draws its own; on a
# desktop the window manager does that again.
kestrune_demo_wine_captions() {
  local key='HKCU\Software\Wine\X11 Driver'
  if [ "$1" = on ]; then
    "$KESTRUNE_WINE" reg add "$key" /v Decorated /d N /f >/dev/null 2>&1 </dev/null || true
  elif grep -q '^"Decorated"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    "$KESTRUNE_WINE" reg delete "$key" /v Decorated /f >/dev/null 2>&1 </dev/null || true
  fi
}

# True once a window titled exactly $1 exists and a window of the program $2 is on the screen. The
# title alone is not enough: a program may keep a hidden application window of that title while its
# main window is still being made.
kestrune_demo_window_up() {
  local tree id
  tree="$(xwininfo -root -tree 2>/dev/null)" || return 1
  grep -qF "\"$1\": (" <<<"$tree" || return 1
  for id in $(grep -iF ": (\"$2\" " <<<"$tree" | awk '{print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

# Inside xvfb-run: starts the program, waits up to 20 s for its window titled $2, saves a
# screenshot of the screen to $3 and ends the program. Further arguments go to the program.
kestrune_demo_capture() {
  local exe="$1" title="$2" png="$3" pid i up=0
  shift 3
  mkdir -p "$(dirname "$png")"
  kestrune_wineserver_start
  kestrune_demo_wine_captions on
  kestrune_demo_exec "$exe" "$@" </dev/null >/dev/null 2>&1 &
  pid=$!
  for ((i = 0; i < 100; i++)); do
    if kestrune_demo_window_up "$title" "$exe"; then up=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  # Give the window a moment to paint before the picture is taken.
  [ $up -eq 1 ] && sleep 1.5
  import -window root "$png"
  kestrune_wineserver_stop
  wait "$pid" 2>/dev/null || true
  if [ $up -eq 0 ]; then
    echo "No window titled \"$title\" appeared; the screenshot shows what was there: $png" >&2
    return 1
  fi
  echo "$png"
}
