#!/usr/bin/env bash
# Checks the file player's snapshots with ImageMagick: each is a picture of
# the format its name says, 320 x 240 like the played files.
set -euo pipefail
"$(dirname "$0")/../check_pictures.sh" "$1" 320 240 player_mpeg.bmp player_mpeg.jpg player_avi.bmp player_avi.jpg
echo "player snapshots ok"
