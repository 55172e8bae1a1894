#!/usr/bin/env bash
# Runs one Windows program under the project's private Wine prefix (ctest's emulator).
source "$(dirname "$0")/wine-env.sh"
kestrune_wine_prefix
exec "$KESTRUNE_WINE" "$@"
