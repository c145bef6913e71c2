#!/bin/sh
# Makes the seeds of the particle fuzz target from the files the particle tests save: the
# first byte picks the reader (0: a "2DGF" graph block, 1: an emitter file, 2: an effect
# file or object copy).   fuzz/corpus/make_particle_seeds.sh build/debug-asan/tests/orvane_test_K2D
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ORVANE_SAVE_SEEDS="$work" "$1" --gtest_filter='Particle*' > /dev/null
out="$root/fuzz/corpus/particles"
mkdir -p "$out"
for g in "$root"/fuzz/corpus/graphfield/*.2dgf; do
   { printf '\000'; cat "$g"; } > "$out/graph_$(basename "$g")"
done
{ printf '\001'; cat "$work/emitter_file"; } > "$out/emitter_file"
for f in effect_file effect_copy bounce_copy; do
   { printf '\002'; cat "$work/$f"; } > "$out/$f"
done
