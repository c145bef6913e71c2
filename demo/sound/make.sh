#!/usr/bin/env bash
# Makes the demo game's sounds with sox (effects) and oggenc (the tune); the results are
# committed beside this script. Run it again after changing it: demo/sound/make.sh
#   pickup.wav  a rising two-note chirp
#   hit.wav     a short falling buzz
#   music.ogg   a looping tune of eight bars, mono
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
wav=(-r 22050 -c 1 -b 16)
# Repeatable: the same seed for dither and the plucked notes on every run.
sox() { command sox -R "$@"; }

sox -n "${wav[@]}" "$tmp/a.wav" synth 0.07 square 880 gain -14 fade 0 0.07 0.01
sox -n "${wav[@]}" "$tmp/b.wav" synth 0.12 square 1320 gain -14 fade 0 0.12 0.06
sox "$tmp/a.wav" "$tmp/b.wav" pickup.wav

sox -n "${wav[@]}" hit.wav synth 0.35 sawtooth 440:110 gain -12 fade 0 0.35 0.2

# The tune: a bass note and a melody note per beat, 8 bars of 4 beats at 140 beats a minute.
beat=0.43
melody=(E4 G4 A4 G4  E4 D4 C4 D4  E4 G4 A4 C5  B4 A4 G4 E4  A4 C5 D5 C5  A4 G4 E4 G4  E4 G4 A4 G4  E4 D4 C4 C4)
bass=(A2 A2 A2 A2  F2 F2 F2 F2  C3 C3 C3 C3  G2 G2 G2 G2  A2 A2 A2 A2  F2 F2 F2 F2  C3 C3 C3 C3  G2 G2 C3 C3)
parts=()
for i in "${!melody[@]}"; do
  sox -n "${wav[@]}" "$tmp/m$i.wav" synth "$beat" pluck "${melody[$i]}"
  sox -n "${wav[@]}" "$tmp/b$i.wav" synth "$beat" triangle "${bass[$i]}" gain -6
  sox -m "$tmp/m$i.wav" "$tmp/b$i.wav" "$tmp/n$i.wav" gain -8 fade 0 "$beat" 0.08
  parts+=("$tmp/n$i.wav")
done
sox "${parts[@]}" "$tmp/tune.wav"
oggenc -Q -q 2 --serial 4660 -o music.ogg "$tmp/tune.wav"
