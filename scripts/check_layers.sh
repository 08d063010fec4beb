#!/usr/bin/env bash
# The layering check: a lower layer never includes a higher one, and the core and the platform
# layer include no Qt header.
#
#   scripts/check_layers.sh [SRC]      checks SRC (default: src/ beside this script); exit 1 on a
#                                      violation, naming file, line and rule
#   scripts/check_layers.sh --self-test
#                                      plants one violation of each kind in a copy of src/ and
#                                      checks that each is caught and that the copy passes clean
#
# Known violations that are being removed are listed in scripts/layer_exceptions.txt as
# "FILE INCLUDE" (FILE relative to src/); they are reported but do not fail the check.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
exceptions="$here/layer_exceptions.txt"

# What each layer may include (by the first folder of a quoted include).
declare -A allowed=(
  [platform]="platform"
  [text]="text platform"
  [model]="model text"
  [storage]="storage model text platform"
  [comm]="comm storage model text platform"
  [textmodule]="textmodule"
  [guikit]="guikit model storage comm text platform"
  [views]="views guikit model storage comm text platform"
  [dialogs]="dialogs guikit model storage comm text platform"
  [app]="app views dialogs guikit model storage comm text platform"
  [cli]="cli model storage comm text platform"
  [sim]="sim model storage comm text platform"
)
no_qt=" model storage comm text platform "

# Prints one line per violation: "src/FILE:LINE: RULE", "known src/FILE:LINE: RULE" for those
# of the exception list, and "stale FILE INCLUDE" for an exception that no longer occurs.
scan() {
  local root="$1"
  local rules=""
  local layer
  for layer in "${!allowed[@]}"; do
    rules+="$layer=${allowed[$layer]};"
  done
  local known=""
  if [ -f "$exceptions" ]; then
    known="$(sed -e 's/#.*//' -e 's/[[:space:]]\+/ /g' -e 's/^ //' -e 's/ $//' "$exceptions" |
      grep -v '^$' | tr '\n' ';' || true)"
  fi
  (cd "$root" && find . -mindepth 2 -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) |
    sed 's|^\./||' | LC_ALL=C sort | tr '\n' '\0' | xargs -0 -r awk -v rules="$rules" -v no_qt="$no_qt" -v known="$known" '
    BEGIN {
      n = split(rules, entries, ";")
      for (i = 1; i <= n; i++) {
        if (entries[i] == "") continue
        split(entries[i], kv, "=")
        may[kv[1]] = kv[2]
        split(kv[2], targets, " ")
        for (t in targets) pair[kv[1] " " targets[t]] = 1
      }
      n = split(known, lines, ";")
      for (i = 1; i <= n; i++) if (lines[i] != "") exception[lines[i]] = 1
    }
    FNR == 1 { split(FILENAME, parts, "/"); layer = parts[1] }
    !(layer in may) { next }
    /^[ \t]*#[ \t]*include[ \t]*["<][^">]+[">]/ {
      line = $0
      sub(/^[^"<]*/, "", line)
      kind = substr(line, 1, 1)
      target = substr(line, 2)
      sub(/[">].*$/, "", target)
      rule = ""
      if (kind == "<" && target ~ /^(Q|qt)/ && index(no_qt, " " layer " ")) {
        rule = layer " includes no Qt header (<" target ">)"
      } else if (kind == "\"" && index(target, "/")) {
        to = target
        sub(/\/.*$/, "", to)
        if ((to in may) && !((layer " " to) in pair)) {
          list = may[layer]
          gsub(/ /, ", ", list)
          rule = layer " may not include " to "/ (\"" target "\"); it may include " list
        }
      }
      if (rule == "") next
      if ((FILENAME " " target) in exception) {
        seen[FILENAME " " target] = 1
        print "known src/" FILENAME ":" FNR ": " rule
      } else {
        print "src/" FILENAME ":" FNR ": " rule
      }
    }
    END { for (e in exception) if (!(e in seen)) print "stale " e }')
}

# Checks a folder; exit status 1 when it holds a violation that is not a known one.
check() {
  local root="$1"
  local report
  report="$(scan "$root")"
  local failed=0
  while IFS= read -r entry; do
    [ -z "$entry" ] && continue
    if [[ "$entry" == known\ * ]]; then
      echo "layering: ${entry#known } [known, scripts/layer_exceptions.txt]" >&2
    elif [[ "$entry" == stale\ * ]]; then
      echo "layering: scripts/layer_exceptions.txt lists \"${entry#stale }\", which is gone: drop it" >&2
    else
      echo "layering: $entry" >&2
      failed=1
    fi
  done <<<"$report"
  return "$failed"
}

self_test() {
  local src="$here/../src"
  local tmp
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  local ok=1

  cp -r "$src" "$tmp/clean"
  if ! check "$tmp/clean" 2>"$tmp/clean.log"; then
    echo "self-test: the clean copy fails:" >&2
    cat "$tmp/clean.log" >&2
    ok=0
  fi

  # file, planted line, the words the report must hold
  local plants=(
    'model/catalogue.cpp|#include "storage/project.h"|model may not include storage/'
    'comm/telegram.cpp|#include <QString>|comm includes no Qt header'
    'views/status_pane.cpp|#include "app/main_frame.h"|views may not include app/'
  )
  local n=0
  for plant in "${plants[@]}"; do
    IFS='|' read -r file line words <<<"$plant"
    n=$((n + 1))
    rm -rf "$tmp/planted"
    cp -r "$src" "$tmp/planted"
    printf '\n%s\n' "$line" >>"$tmp/planted/$file"
    local at
    at="$(wc -l <"$tmp/planted/$file")"
    if check "$tmp/planted" 2>"$tmp/planted.log"; then
      echo "self-test: not caught: $line in $file" >&2
      ok=0
    elif grep -F "layering: src/$file:$at: $words" "$tmp/planted.log" | sed 's/^/  caught: /'; then
      :
    else
      echo "self-test: $line in $file caught without file, line and rule:" >&2
      cat "$tmp/planted.log" >&2
      ok=0
    fi
  done
  if [ "$ok" -eq 1 ]; then
    echo "layering self-test: the clean copy passes, $n planted violations caught"
    return 0
  fi
  return 1
}

case "${1:-}" in
  --self-test) self_test ;;
  -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' ;;
  *)
    root="${1:-$here/../src}"
    if check "$root"; then
      echo "layering: no violation outside scripts/layer_exceptions.txt"
    else
      exit 1
    fi
    ;;
esac
