#!/bin/sh
# Starts the Standalone from its own folder, which also holds the artwork it draws.
exec "$(dirname "$(readlink -f "$0")")/../lib/ruvello/Ruvello" "$@"
