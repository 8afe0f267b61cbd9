#!/usr/bin/env bash
# Installs the program into a temporary prefix, moves the installed tree elsewhere (so nothing
# of the build tree or the first prefix can be used), and checks that it starts, opens a project
# given on the command line without a single QML warning, and that its desktop files validate.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build="$1"
src="$2"
fail() { echo "FAIL: $*"; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/first" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install failed"; }
mv "$tmp/first" "$tmp/moved"
p="$tmp/moved"
prog="$p/bin/ZoetrixVemble"
[ -x "$prog" ] || fail "no program at bin/ZoetrixVemble"
# The stills-camera helper, where the program looks for it, and it starts from the moved tree
# (it refuses to run without the program's socket, which shows it loaded its libraries).
helper="$p/libexec/zoetrix-vemble/zoetrix-camera-helper"
[ -x "$helper" ] || fail "no camera helper at libexec/zoetrix-vemble/zoetrix-camera-helper"
"$helper" >"$tmp/helper.log" 2>&1
[ $? -eq 2 ] || { cat "$tmp/helper.log"; fail "the camera helper does not start from the installed tree"; }

# The program's own environment only: no import path of the build tree.
unset QML_IMPORT_PATH QML2_IMPORT_PATH
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"

version="$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$prog" --version)" || fail "--version failed"
[[ "$version" =~ ^Zoetrix\ Vemble\ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said: $version"

# A two-frame project; opening it makes its picture folders.
proj="$tmp/films/Film #1"
mkdir -p "$tmp/films/Film #1_files"
cat >"$proj.zoxx" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<ZoetrixProject><Version major="3" minor="9" bugfx="9" devel="6" mod="Vemble"/><FrameSettings/><RenderVideoSettings/>
<Frame capTumb="f0_t.jpg" capFull="f0.jpg" refTumb="" refFull="" mirrored="0" static="0" hidden="0"/>
<Frame capTumb="f1_t.jpg" capFull="f1.jpg" refTumb="" refFull="" mirrored="0" static="0" hidden="0"/>
</ZoetrixProject>
XML
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software timeout 120 "$prog" "$proj.zoxx" --quit-after-first-frame >"$tmp/run.log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || { cat "$tmp/run.log"; fail "the installed program exited with $rc"; }
grep -q '^first-frame-ms ' "$tmp/run.log" || { cat "$tmp/run.log"; fail "no frame was shown"; }
if grep -E 'qrc:|\.qml:|QML|qt\.qml|module .* is not installed' "$tmp/run.log"; then
    fail "QML warnings while loading the documents"
fi
[ -d "$tmp/films/Film #1_files/cap" ] || { cat "$tmp/run.log"; fail "the project given on the command line was not opened"; }
grep -q "^lastprojdirpath=$tmp/films/\$" "$HOME/config/Orvalia LTD/Zoetrix Vemble.conf" \
    || fail "the opened project's folder was not remembered"

# The device-list module loads from the installed plug-in folder alone.
qmldir="$(find "$p" -path '*/zoetrix-vemble/qml/OsSpecific/qmldir')"
[ -n "$qmldir" ] || fail "the OsSpecific module was not installed"
# A sanitizer build of the plug-in needs its runtime loaded first into Qt's own test runner.
preload=""
plugin="$(dirname "$qmldir")/libdevicewatch.so"
# grep reads the whole list (no -q): under pipefail an early exit would fail ldd with SIGPIPE.
if ldd "$plugin" | grep libasan >/dev/null; then
    preload="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
fi
LD_PRELOAD="$preload" QT_QPA_PLATFORM=offscreen /usr/lib/qt6/bin/qmltestrunner -import "$(dirname "$(dirname "$qmldir")")" \
    -input "$src/tests/install/tst_installedmodule.qml" >"$tmp/qml.log" 2>&1 \
    || { cat "$tmp/qml.log"; fail "the installed OsSpecific module does not load"; }

id=com.orvalia.ZoetrixVemble
desktop-file-validate "$p/share/applications/$id.desktop" || fail "desktop file"
grep -q '^MimeType=application/x-zoetrix-vemble-project;$' "$p/share/applications/$id.desktop" || fail "desktop MIME type"
appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >"$tmp/as.log" 2>&1 \
    || { cat "$tmp/as.log"; fail "metainfo"; }
for s in 16 22 24 32 48 64 128 256; do
    [ -f "$p/share/icons/hicolor/${s}x${s}/apps/$id.png" ] || fail "icon ${s}x${s}"
done
[ -f "$p/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "scalable icon"
# The MIME database built from our package names .zoxx files as projects.
update-mime-database "$p/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
grep -q 'application/x-zoetrix-vemble-project:\*\.zoxx' "$p/share/mime/globs" || fail "no *.zoxx glob in the MIME database"
# What a distribution asks of a package: a manual page, the change log and a machine-readable
# copyright notice under the package's name, compressed as the tools expect (gzip -9, no name
# or time stamp inside).
man="$p/share/man/man1/ZoetrixVemble.1.gz"
[ -f "$man" ] || fail "no manual page at share/man/man1/ZoetrixVemble.1.gz"
for gz in "$man" "$p/share/doc/zoetrix-vemble/changelog.gz"; do
    [ -f "$gz" ] || fail "no ${gz#"$p"/}"
    gzip -t "$gz" || fail "${gz#"$p"/} is not a gzip file"
    # Byte 3 holds the flags (bit 3: a file name follows), bytes 4-7 the time stamp.
    [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' \n')" = "0000000000" ] || fail "${gz#"$p"/} carries a name or time stamp"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES; do
    zcat "$man" | grep -q "^\.SH \"\?$section\"\?\$" || fail "the manual page has no $section section"
done
for option in --camera-source --export-webp --export-sequence --export-video --format --codec --fps --quality --size --range; do
    zcat "$man" | grep -q -- "$(sed 's/-/\\\\-/g' <<<"$option")" || fail "the manual page does not describe $option"
done
zcat "$p/share/doc/zoetrix-vemble/changelog.gz" | head -1 | grep -q "^zoetrix-vemble (${version##* }) " \
    || fail "the change log does not start with this version (${version##* })"
copyright="$p/share/doc/zoetrix-vemble/copyright"
[ -f "$copyright" ] || fail "no share/doc/zoetrix-vemble/copyright"
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    || fail "the copyright file is not in the machine-readable form"
grep -q '^Files: \*$' "$copyright" && grep -q '^License: ' "$copyright" || fail "the copyright file has no Files or License paragraph"
echo PASS
