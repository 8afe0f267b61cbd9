#!/usr/bin/env bash
# The floor check passes on this tree and fails on planted upward (quoted or in angle brackets),
# looping and relative ("../") includes and on a top-level folder without a floor.
set -uo pipefail
check="$1"
src="$2"
fail() { echo "FAIL: $*"; exit 1; }

out="$("$check" "$src")" || fail "the source tree has upward includes or loops: $out"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/core" "$tmp/model" "$tmp/app" "$tmp/project" "$tmp/capture" "$tmp/ui/items"
echo '#include "core/ov.h"' >"$tmp/model/framesmodel.h"
echo '#include "model/framesmodel.h"' >"$tmp/app/mainwindow.h"
echo '#include "ui/items/aslider.h"' >"$tmp/capture/webcamwindow.h"
: >"$tmp/core/ov.h"
: >"$tmp/ui/items/aslider.h"
out="$("$check" "$tmp")" || fail "a clean planted tree was refused: $out"

echo '#include "app/mainwindow.h"' >>"$tmp/core/ov.h"
out="$("$check" "$tmp")" && fail "an upward include from core/ to app/ passed"
grep -q 'upward include: core/ov.h:1 (core, floor 1) includes "app/mainwindow.h"' <<<"$out" \
    || fail "the upward include was not named: $out"

: >"$tmp/core/ov.h"
echo '#include "capture/webcamwindow.h"' >"$tmp/project/projectfile.h"
echo '#include "project/projectfile.h"' >>"$tmp/capture/webcamwindow.h"
out="$("$check" "$tmp")" && fail "a loop between project/ and capture/ passed"
grep -q 'loop' <<<"$out" || fail "the loop was not reported: $out"

# An include in angle brackets that names a project folder counts like a quoted one.
echo '#include "capture/webcamwindow.h"' >"$tmp/project/projectfile.h"
: >"$tmp/capture/webcamwindow.h"
echo '#include "ui/items/aslider.h"' >"$tmp/capture/webcamwindow.h"
out="$("$check" "$tmp")" || fail "the planted tree was not clean again: $out"
echo '#include <app/mainwindow.h>' >>"$tmp/model/framesmodel.h"
out="$("$check" "$tmp")" && fail "an upward include in angle brackets passed"
grep -q 'upward include: model/framesmodel.h:2 (model, floor 2) includes "app/mainwindow.h"' <<<"$out" \
    || fail "the angle-bracket upward include was not named: $out"
echo '#include "core/ov.h"' >"$tmp/model/framesmodel.h"

# A relative include that climbs out of its folder is refused, whatever it reaches.
echo '#include "../core/ov.h"' >>"$tmp/model/framesmodel.h"
out="$("$check" "$tmp")" && fail "a \"../\" include passed"
grep -q 'relative include: model/framesmodel.h:2 includes "../core/ov.h"' <<<"$out" \
    || fail "the relative include was not named: $out"
echo '#include "core/ov.h"' >"$tmp/model/framesmodel.h"

# A new top-level folder of sources must be given a floor.
mkdir -p "$tmp/newroom"
: >"$tmp/newroom/thing.h"
out="$("$check" "$tmp")" && fail "an unlisted top-level folder passed"
grep -q 'unlisted folder: newroom/thing.h' <<<"$out" || fail "the unlisted folder was not named: $out"
rm -rf "$tmp/newroom"
out="$("$check" "$tmp")" || fail "the planted tree was not clean at the end: $out"
echo "PASS"
