#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks its files, its
# fields and lintian's verdict (errors and hardening tags fail; warnings are shown).
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The Maintainer comes from the build setting; a build without one makes no package.
contact=$(sed -n 's/^set(CPACK_PACKAGE_CONTACT "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
configured=$contact
cpack_args=()
if [ -z "$contact" ]; then
    if (cd "$build" && cpack -G DEB -B "$work/refused" >"$work/refused.log" 2>&1); then
        fail "cpack made a package without a Maintainer"
    fi
    grep -q 'TOVAN_PACKAGE_CONTACT' "$work/refused.log" || { cat "$work/refused.log" >&2; fail "refusal does not name the setting"; }
    contact='Package Check <package-check@example.org>'
    cpack_args=(-D "CPACK_PACKAGE_CONTACT=$contact")
fi

(cd "$build" && cpack -G DEB -B "$work" "${cpack_args[@]}" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
shopt -s nullglob
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb in $work"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
doc=/usr/share/doc/tovan-insa
for f in /usr/bin/tovan_insa /usr/bin/tovan_insa_admin /usr/share/tovan_insa/Image/mainbg.jpg \
         /usr/share/applications/kr.tovan.insa.desktop /usr/share/metainfo/kr.tovan.insa.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/kr.tovan.insa.svg \
         /usr/share/icons/hicolor/256x256/apps/kr.tovan.insa.png \
         $doc/copyright $doc/changelog.Debian.gz \
         /usr/share/man/man1/tovan_insa.1.gz /usr/share/man/man1/tovan_insa_admin.1.gz; do
    grep -qxF "$f" "$work/files" || fail "$f missing from the package"
done

# `cmake --install` installs the same files; the changelog, signed by the
# Maintainer, only when the build names one.
cmake --install "$build" --prefix "$work/inst" >"$work/inst.log" || { cat "$work/inst.log" >&2; fail "cmake --install"; }
(cd "$work/inst" && find . ! -type d) | sed 's|^\.|/usr|' | sort >"$work/installed"
grep -v '/$' "$work/files" | sort >"$work/packaged"
[ -n "$configured" ] || sed -i "\|^$doc/changelog.Debian.gz\$|d" "$work/packaged"
diff -u "$work/packaged" "$work/installed" >&2 || fail "cmake --install and the package differ"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | awk 'NF {print $1}')
# From the linked libraries (shlibdeps) and the run-time packages.
for p in 'libqt6widgets6.*' 'libsqlcipher.*' 'libsodium.*' 'libxlsxwriter.*' 'libqt6keychain.*' \
         fonts-nanum qt6-translations-l10n sqlcipher; do
    grep -qx "$p" <<<"$names" || fail "Depends lacks $p"
done
[ "$(dpkg-deb -f "$deb" Package)" = tovan-insa ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$contact" ] || fail "Maintainer is not the build setting: $(dpkg-deb -f "$deb" Maintainer)"
recommends=$(dpkg-deb -f "$deb" Recommends)
tr ',|' '\n\n' <<<"$recommends" | awk 'NF {print $1}' | grep -qx cifs-utils || fail "Recommends lacks cifs-utils"

# The changelog names the same Maintainer.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ".$doc/changelog.Debian.gz" | gzip -dc >"$work/changelog"
grep -qF -- " -- $contact  " "$work/changelog" || fail "changelog not signed by the Maintainer"

lintian --no-cfg --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
grep -v 'root privileges' "$work/lintian.log" || true
# The programs are stripped as Debian strips them: no compiler version strings left.
if grep -q ' binary-has-unneeded-section ' "$work/lintian.log"; then
    grep ' binary-has-unneeded-section ' "$work/lintian.log" >&2
    fail "the programs keep sections Debian strips"
fi
# Programs installed in /usr/bin carry no run path (lintian passes over one
# relative to $ORIGIN): readelf on every ELF file of the package.
dpkg-deb -x "$deb" "$work/root"
elves=0
while IFS= read -r -d '' f; do
    [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    elves=$((elves + 1))
    if readelf -d "$f" | grep -E '\((RPATH|RUNPATH)\)' >"$work/rpath"; then
        cat "$work/rpath" >&2
        fail "${f#"$work/root"} carries a run path"
    fi
done < <(find "$work/root" -type f -print0)
[ "$elves" -ge 2 ] || fail "found $elves ELF files in the package, expected the two programs"
# A release-type build carries the distribution's hardening: no hardening tag at any level.
# A sanitizer build leaves the fortified calls out (CMakeLists.txt).
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
sanitized=$(sed -n 's/^TOVAN_SANITIZE:[A-Z]*=//p' "$build/CMakeCache.txt")
case "$sanitized" in ON|on|1|TRUE|true|YES|yes) build_type="$build_type with the sanitizers" ;; esac
case "$build_type" in
    Release|RelWithDebInfo|MinSizeRel)
        if grep -q ' hardening-' "$work/lintian.log"; then
            grep ' hardening-' "$work/lintian.log" >&2
            fail "the programs lack the distribution's hardening"
        fi ;;
    *) echo "NOTE: hardening not checked in a $build_type build" ;;
esac
echo "OK: $(basename "$deb")"
