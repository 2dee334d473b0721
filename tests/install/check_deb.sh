#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks its files and fields.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
shopt -s nullglob
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb in $work"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/tovan_insa /usr/bin/tovan_insa_admin /usr/share/tovan_insa/Image/mainbg.jpg \
         /usr/share/applications/kr.tovan.insa.desktop /usr/share/metainfo/kr.tovan.insa.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/kr.tovan.insa.svg \
         /usr/share/icons/hicolor/256x256/apps/kr.tovan.insa.png; do
    grep -qxF "$f" "$work/files" || fail "$f missing from the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | awk 'NF {print $1}')
# From the linked libraries (shlibdeps) and the run-time packages.
for p in 'libqt6widgets6.*' 'libsqlcipher.*' 'libsodium.*' 'libxlsxwriter.*' 'libqt6keychain.*' \
         fonts-nanum qt6-translations-l10n sqlcipher; do
    grep -qx "$p" <<<"$names" || fail "Depends lacks $p"
done
[ "$(dpkg-deb -f "$deb" Package)" = tovan-insa ] || fail "package name"
echo "OK: $(basename "$deb")"
