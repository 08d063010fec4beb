#!/usr/bin/env bash
# Builds the Debian package and checks it: its contents, trovana-cli run from an unpacked copy
# through its /usr/bin link (so the text module is found beside the real executable), and
# lintian (errors fail, warnings are shown). Argument: the build directory (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

rm -f "$build"/trovana_*.deb
if ! output=$(cmake --build "$build" --target package 2>&1); then
    echo "$output" >&2
    exit 1
fi
debs=("$build"/trovana_*.deb)
if [ ! -f "${debs[0]}" ] || [ ${#debs[@]} -ne 1 ]; then
    echo "check_package: expected one package in $build, found: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}
echo "$deb: $(du -k "$deb" | cut -f1) KiB"

expected=(
    usr/bin/trovana usr/bin/trovana-cli usr/bin/trovana-sim
    usr/lib/trovana/Trovana usr/lib/trovana/trovana-cli usr/lib/trovana/trovana-sim
    usr/lib/trovana/Dll/German.dll usr/lib/trovana/Help
    usr/share/trovana/Help/TrovanaHelpDe.html
    usr/share/applications/trovana.desktop usr/share/icons/hicolor/scalable/apps/trovana.svg
    usr/share/man/man1/trovana.1.gz usr/share/man/man1/trovana-cli.1.gz
    usr/share/man/man1/trovana-sim.1.gz usr/share/bash-completion/completions/trovana-cli
    usr/share/trovana/demo/VokCfg.inf usr/share/trovana/demo/Demo.vok/GlobPrj.inf
    usr/share/trovana/udev/60-trovana-usb-rs485.rules
    usr/share/doc/trovana/copyright usr/share/doc/trovana/changelog.gz
)
contents=$(dpkg-deb -c "$deb" | awk '{ sub(/^\.\//, "", $6); print $6 }')
missing=0
for path in "${expected[@]}"; do
    if ! grep -qx -- "$path" <<<"$contents"; then
        echo "check_package: $path is not in the package" >&2
        missing=1
    fi
done
[ "$missing" -eq 0 ] || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
# The package installs below its prefix (CPACK_PACKAGING_INSTALL_PREFIX, relative to the root of
# the unpacked package).
prefix=usr
unpacked="$work/root/$prefix"
cp -r "$unpacked/share/trovana/demo" "$work/demo"
cp -r data/demo "$work/reference"
"$unpacked/bin/trovana-cli" --help >/dev/null
"$unpacked/bin/trovana-sim" --help >/dev/null
"$unpacked/bin/trovana-cli" crc "$work/demo/VokCfg.inf" >"$work/crc" 2>/dev/null
"$build/trovana-cli" crc "$work/reference/VokCfg.inf" >"$work/crc.reference" 2>/dev/null
if ! cmp -s "$work/crc" "$work/crc.reference"; then
    echo "check_package: the packaged trovana-cli crc differs from the build's" >&2
    diff "$work/crc.reference" "$work/crc" | head >&2
    exit 1
fi
echo "unpacked: trovana-cli --help and crc of the demo ($(wc -l <"$work/crc") tables) as built"

status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
if [ "$status" -ne 0 ]; then
    echo "check_package: lintian reports errors" >&2
    exit 1
fi
echo "lintian: no errors"
