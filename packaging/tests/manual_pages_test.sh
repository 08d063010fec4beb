#!/usr/bin/env bash
# The sections of the manual pages generated from --help name every command, option and
# control command the help names, and no placeholder is left. Argument: the build directory.
set -euo pipefail
build=$1
failures=0

# The words of one section as a reader sees them: fonts dropped, roff's minus a dash.
section() {
    awk -v title="$2" '/^\.SH / { s = $0; sub(/^\.SH +/, "", s); gsub(/"/, "", s); on = s == title; next }
        on' "$1" | sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g'
}

# require PAGE SECTION WORD...: each word appears in the section as a word of its own.
require() {
    local page=$1 title=$2 text word
    shift 2
    text=$(section "$page" "$title")
    for word in "$@"; do
        if ! grep -q -- "\(^\|[^a-z-]\)$word\([^a-z-]\|$\)" <<<"$text"; then
            echo "$(basename "$page"), $title: \"$word\" from --help is missing"
            failures=$((failures + 1))
        fi
    done
}

options() { grep -o -- '--[a-z][a-z-]*' | grep -vx -- --help | sort -u; }
# The first words of a list's entries, from the line matching $1 to the end of the list.
entries() { sed -n "/$1/,/^\$/ s/^  \([a-z][a-z-]*\).*/\1/p"; }

cli_help=$("$build/trovana-cli" --help)
cli_page=$build/packaging/trovana-cli.1
require "$cli_page" COMMANDS $(options <<<"$cli_help") $(entries '^Commands:$' <<<"$cli_help")
require "$cli_page" "EXIT STATUS" $(sed -n 's/^Exit status: //p' <<<"$cli_help" | grep -o '[0-9]\+ ')

sim_help=$("$build/trovana-sim" --help)
sim_page=$build/packaging/trovana-sim.1
require "$sim_page" OPTIONS $(options <<<"$sim_help")
require "$sim_page" "CONTROL COMMANDS" $(entries '^Commands' <<<"$sim_help")

for page in trovana trovana-cli trovana-sim; do
    file=$build/packaging/$page.1
    if grep -q '@[A-Z_]*@' "$file"; then
        echo "$page.1: a placeholder is left"
        failures=$((failures + 1))
    fi
    if ! grep -q '^\.TH .* "Trovana [0-9][0-9.]*"' "$file"; then
        echo "$page.1: no .TH line with the version"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "manual pages: every name of --help is there"
exit $((failures > 0))
