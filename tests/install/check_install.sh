#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the desktop files and
# starts the installed program on a program folder made by the installed admin tool.
set -euo pipefail
build=$1
work=$(mktemp -d)
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }

for f in bin/tovan_insa bin/tovan_insa_admin; do
    [ -x "$prefix/$f" ] || fail "$f not installed as a program"
done
for f in share/tovan_insa/Image/mainbg.jpg share/applications/kr.tovan.insa.desktop \
         share/metainfo/kr.tovan.insa.metainfo.xml share/icons/hicolor/scalable/apps/kr.tovan.insa.svg \
         share/icons/hicolor/256x256/apps/kr.tovan.insa.png share/doc/tovan-insa/copyright \
         share/man/man1/tovan_insa.1.gz share/man/man1/tovan_insa_admin.1.gz; do
    [ -f "$prefix/$f" ] || fail "$f not installed"
done
# The Debian changelog is installed as the package has it when the build names
# its Maintainer, who signs it; without one it is left out, and said so.
contact=$(sed -n 's/^set(CPACK_PACKAGE_CONTACT "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
changelog=$prefix/share/doc/tovan-insa/changelog.Debian.gz
if [ -n "$contact" ]; then
    [ -f "$changelog" ] || fail "share/doc/tovan-insa/changelog.Debian.gz not installed"
    gzip -dc "$changelog" | grep -qF -- " -- $contact  " || fail "installed changelog not signed by the Maintainer"
else
    [ ! -e "$changelog" ] || fail "a changelog installed without a Maintainer"
    grep -q 'Not installed: share/doc/tovan-insa/changelog.Debian.gz' "$work/install.log" \
        || fail "the install does not say the changelog is left out"
fi
# The manual pages read without warnings.
for page in tovan_insa tovan_insa_admin; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
done

desktop=$prefix/share/applications/kr.tovan.insa.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Name=차량.인사관리' "$desktop" || fail "desktop entry name"
grep -qx 'Exec=tovan_insa' "$desktop" || fail "desktop entry command"
appstreamcli validate --no-net "$prefix/share/metainfo/kr.tovan.insa.metainfo.xml" || fail "appstreamcli validate"

# A user of its own, so nothing of the developer's desktop is read or written.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset TOVAN_INSA_HOME DBUS_SESSION_BUS_ADDRESS

site=$work/site
"$prefix/bin/tovan_insa_admin" --home "$site" init || fail "tovan_insa_admin init"
[ -f "$site/DBS/dbMain.mdb" ] || fail "init made no database"

# Qt's painting log names every top-level window it draws: the login window
# proves start-up got through the database and the schema check.
log=$work/app.log
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.widgets.painting=true' \
    "$prefix/bin/tovan_insa" --home "$site" >"$log" 2>&1 &
app_pid=$!
for _ in $(seq 1 300); do
    grep -q 'top level \(FrmLogin\|QMessageBox\)(' "$log" && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if grep -q 'top level QMessageBox(' "$log" || ! grep -q 'top level FrmLogin(' "$log"; then
    grep -v '^qt\.widgets\.painting' "$log" | tail -20 >&2 || true
    fail "the installed program did not reach the login window"
fi
kill -0 "$app_pid" 2>/dev/null || fail "the installed program ended at the login window"
echo "OK: installed under $prefix and reached the login window"
