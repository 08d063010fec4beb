#!/usr/bin/env bash
# The layering check: a lower layer never includes a higher one, the core and the platform layer
# include no Qt header (in any spelling: <QString>, "QtCore/qstring.h", "qstring.h") and link no
# Qt or GUI library, and every folder and file under src/ belongs to a layer with a rule.
# Every include line counts, quoted or angle; a quoted one is resolved as the compiler does
# (beside the including file first, "../" followed), then from src/.
#
#   scripts/check_layers.sh [SRC]      checks SRC (default: src/ beside this script); exit 1 on a
#                                      violation, naming file, line and rule
#   scripts/check_layers.sh --self-test
#                                      plants one violation of each kind in a copy of src/ and
#                                      checks that each is caught, that the copy passes clean and
#                                      that what is allowed stays allowed
#
# Known violations that are being removed are listed in scripts/layer_exceptions.txt as
# "FILE INCLUDE" (FILE relative to src/); they are reported but do not fail the check.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
exceptions="$here/layer_exceptions.txt"

# What each layer may include (by the first folder of the included file, relative to src/).
# docs/architecture.md shows the same table.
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
# The files whose include lines are read.
source_types="h|hpp|hh|hxx|inc|inl|ipp|tpp|c|cc|cpp|cxx"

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
  scan_tree "$root"
  local files
  files="$(mktemp)"
  (cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$files"
  (cd "$root" && grep -E "/.*\.($source_types)\$" "$files" | tr '\n' '\0' |
    xargs -0 -r awk -v rules="$rules" -v no_qt="$no_qt" -v known="$known" -v files="$files" '
    # "a/./b/../c" -> "a/c"; a path that climbs out of the top keeps its leading "..".
    function normalize(p,   n, parts, out, i, k, s) {
      n = split(p, parts, "/")
      k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
        out[++k] = parts[i]
      }
      s = ""
      for (i = 1; i <= k; i++) s = s (i > 1 ? "/" : "") out[i]
      return s
    }
    # A Qt header in any spelling: a Qt module folder (QtCore/, qt6/), a class header (QString,
    # QtCore) or one of the lower-case headers (qstring.h, qobject_p.h).
    function is_qt(t,   n, parts, i, base) {
      n = split(t, parts, "/")
      for (i = 1; i < n; i++) if (parts[i] ~ /^(Qt[A-Za-z0-9]*|qt[0-9]*)$/) return 1
      base = parts[n]
      if (base ~ /^Q[A-Za-z0-9_]*(\.h)?$/) return 1
      if (base ~ /^q[a-z0-9_]*\.h$/ && base != "quadmath.h") return 1
      return 0
    }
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
      while ((getline f < files) > 0) exists[f] = 1
    }
    FNR == 1 {
      split(FILENAME, parts, "/")
      layer = parts[1]
      dir = FILENAME
      sub(/\/[^\/]*$/, "", dir)
    }
    !(layer in may) { next }
    /^[ \t]*#[ \t]*include(_next)?[ \t]*["<][^">]+[">]/ {
      line = $0
      sub(/^[^"<]*/, "", line)
      kind = substr(line, 1, 1)
      target = substr(line, 2)
      sub(/[">].*$/, "", target)
      # Where the compiler finds it: a quoted include first beside the including file, then (as
      # an angle include) from src/.
      if (target ~ /^\//) {
        resolved = ""
      } else if (kind == "\"" && (target ~ /^\.\.?\// || (normalize(dir "/" target) in exists))) {
        resolved = normalize(dir "/" target)
      } else {
        resolved = normalize(target)
      }
      to = ""
      if (index(resolved, "/")) {
        to = resolved
        sub(/\/.*$/, "", to)
      }
      rule = ""
      if ((to in may) && !((layer " " to) in pair)) {
        list = may[layer]
        gsub(/ /, ", ", list)
        rule = layer " may not include " to "/ (" kind target (kind == "<" ? ">" : "\"") "); it may include " list
      } else if (index(no_qt, " " layer " ") && !(resolved in exists) && is_qt(target)) {
        rule = layer " includes no Qt header (" kind target (kind == "<" ? ">" : "\"") ")"
      } else if (resolved ~ /^\.\.(\/|$)/) {
        rule = layer " includes nothing outside src/ (" kind target (kind == "<" ? ">" : "\"") ")"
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
  rm -f "$files"
  scan_links "$root"
}

# Every folder of src/ is a layer with a rule, and no file lies beside the layers but the
# CMakeLists.txt that builds the core.
scan_tree() {
  local root="$1"
  local entry name
  for entry in "$root"/* "$root"/.[!.]*; do
    [ -e "$entry" ] || continue
    name="${entry##*/}"
    if [ -d "$entry" ]; then
      [ -n "${allowed[$name]+set}" ] ||
        echo "src/$name/: a folder with no layer rule (add one to scripts/check_layers.sh and docs/architecture.md)"
    elif [ "$name" != CMakeLists.txt ]; then
      echo "src/$name: a file at the root of src/, in no layer (it belongs in a layer's folder)"
    fi
  done
}

# The core library and the platform library link no Qt target, nothing of the GUI and no
# program target above them; external libraries without Qt (threads, libgit2, ...) are fine.
# Read: target_link_libraries and set_property/set_target_properties of LINK_LIBRARIES naming
# trovana_core or trovana_platform anywhere under src/, and link_libraries() in the files that
# define them and in the top CMakeLists.txt and cmake/ beside src/.
scan_links() {
  local root="$1"
  local cmake_files=()
  local f
  while IFS= read -r f; do cmake_files+=("$f"); done < <(cd "$root" &&
    find . -type f \( -name CMakeLists.txt -o -name '*.cmake' \) | sed 's|^\./||' | LC_ALL=C sort)
  local outside=()
  [ -f "$root/../CMakeLists.txt" ] && outside+=("../CMakeLists.txt")
  for f in "$root"/../cmake/*.cmake; do [ -f "$f" ] && outside+=("../cmake/${f##*/}"); done
  [ "${#cmake_files[@]}" -eq 0 ] && return 0
  (cd "$root" && awk -v outside=" ${outside[*]} " '
    function report(file, at, target, item, why) {
      print (file ~ /^\.\.\// ? substr(file, 4) : "src/" file) ":" at ": " target \
        " links " why " (" item ")"
    }
    function check(file, at, target, words, from,   i, item, low) {
      for (i = from; i <= nwords; i++) {
        item = words[i]
        if (item ~ /^(PUBLIC|PRIVATE|INTERFACE|LINK_PUBLIC|LINK_PRIVATE|LINK_INTERFACE_LIBRARIES|debug|optimized|general|APPEND|APPEND_STRING|PROPERTY|PROPERTIES)$/) continue
        if (item ~ /^(INTERFACE_)?LINK_LIBRARIES$/) continue
        low = tolower(item)
        if (item ~ /(^|[^A-Za-z0-9])[Qq][Tt][0-9]*([^a-z]|$)/) {
          report(file, at, target, item, "no Qt library")
        } else if (low ~ /(^|[^a-z0-9_])(x11|xcb|gtk[0-9]*|wayland|opengl|gl|glx|egl|widgets|gui|printsupport)([^a-z0-9_]|$)/) {
          report(file, at, target, item, "nothing of the GUI")
        } else if (low ~ /trovana|^german$/ && !(target == "trovana_core" && item == "trovana_platform")) {
          report(file, at, target, item, "no program target above it")
        }
      }
    }
    FNR == 1 {
      if (NR > 1) flush()
      text = ""
      split("", starts)
    }
    {
      line = $0
      sub(/(^|[ \t])#.*$/, "", line)
      lineof[length(text) + 1] = FNR
      text = text line "\n"
      name = FILENAME
    }
    function flush(   rest, pos, cmd, body, at, k, target, lower, defines) {
      rest = text
      offset = 0
      defines = (text ~ /add_library\((trovana_core|trovana_platform)[ \t\n]/) ||
        index(outside, " " name " ")
      while (match(rest, /(target_link_libraries|link_libraries|set_property|set_target_properties)[ \t]*\([^)]*\)/)) {
        cmd = substr(rest, RSTART, RLENGTH)
        pos = offset + RSTART
        for (at = pos; at > 0 && !(at in lineof); at--) {}
        at = lineof[at]
        rest = substr(rest, RSTART + RLENGTH)
        offset = pos + RLENGTH - 1
        body = cmd
        sub(/^[^(]*\(/, "", body)
        sub(/\)$/, "", body)
        gsub(/[";]/, " ", body)
        lower = tolower(substr(cmd, 1, index(cmd, "(") - 1))
        sub(/[ \t]+$/, "", lower)
        nwords = split(body, words, /[ \t\n]+/)
        if (words[1] == "") { for (k = 1; k < nwords; k++) words[k] = words[k + 1]; nwords-- }
        if (lower == "target_link_libraries") {
          if (words[1] == "trovana_core" || words[1] == "trovana_platform")
            check(name, at, words[1], words, 2)
        } else if (lower == "link_libraries") {
          if (defines) check(name, at, "link_libraries() of " name, words, 1)
        } else {
          # set_property(TARGET t... [APPEND] PROPERTY [INTERFACE_]LINK_LIBRARIES items) and
          # set_target_properties(t... PROPERTIES [INTERFACE_]LINK_LIBRARIES "items" ...)
          for (k = 1; k <= nwords && words[k] !~ /^(INTERFACE_)?LINK_LIBRARIES$/; k++) {}
          if (k > nwords) continue
          last = nwords
          if (lower == "set_target_properties")
            for (last = k + 1; last < nwords && words[last + 1] !~ /^[A-Z][A-Z0-9_]*$/; last++) {}
          for (j = 1; j < k; j++)
            if (words[j] == "trovana_core" || words[j] == "trovana_platform") {
              saved = nwords
              nwords = last
              check(name, at, words[j], words, k + 1)
              nwords = saved
            }
        }
      }
      text = ""
      split("", lineof)
    }
    END { flush() }' "${cmake_files[@]}" "${outside[@]}")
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

  # file (created when missing), planted lines (\n between lines), the report it must give
  # (@ stands for the number of the first planted line)
  local plants=(
    'model/catalogue.cpp|#include "storage/project.h"|src/model/catalogue.cpp:@: model may not include storage/'
    'views/status_pane.cpp|#include "app/main_frame.h"|src/views/status_pane.cpp:@: views may not include app/'
    'comm/telegram.cpp|#include <app/main_frame.h>|src/comm/telegram.cpp:@: comm may not include app/'
    'comm/telegram.cpp|#include "../app/main_frame.h"|src/comm/telegram.cpp:@: comm may not include app/'
    'storage/doc_export.cpp|#include "../storage/../guikit/qt_text.h"|src/storage/doc_export.cpp:@: storage may not include guikit/'
    'textmodule/shared_texts.cpp|#include <text/format.h>|src/textmodule/shared_texts.cpp:@: textmodule may not include text/'
    'comm/telegram.cpp|#include <QString>|src/comm/telegram.cpp:@: comm includes no Qt header'
    'comm/telegram.cpp|#include "QtCore/qstring.h"|src/comm/telegram.cpp:@: comm includes no Qt header'
    'model/catalogue.cpp|#include "qstring.h"|src/model/catalogue.cpp:@: model includes no Qt header'
    'platform/files.cpp|#  include <qt6/QtCore/QObject>|src/platform/files.cpp:@: platform includes no Qt header'
    'text/format.h|#include "../../build/x.h"|src/text/format.h:@: text includes nothing outside src/'
    'widgets/pane.cpp|int pane;|src/widgets/: a folder with no layer rule'
    'pane.cpp|int pane;|src/pane.cpp: a file at the root of src/'
    'CMakeLists.txt|target_link_libraries(trovana_core PUBLIC Qt6::Core)|src/CMakeLists.txt:@: trovana_core links no Qt library (Qt6::Core)'
    'CMakeLists.txt|target_link_libraries(trovana_core\n  PRIVATE PkgConfig::LIBGIT2\n  trovana_gui)|src/CMakeLists.txt:@: trovana_core links no program target above it (trovana_gui)'
    'platform/CMakeLists.txt|target_link_libraries(trovana_platform PRIVATE ${QT_LIBRARIES})|src/platform/CMakeLists.txt:@: trovana_platform links no Qt library'
    'platform/CMakeLists.txt|set_property(TARGET trovana_platform APPEND PROPERTY LINK_LIBRARIES X11::X11)|src/platform/CMakeLists.txt:@: trovana_platform links nothing of the GUI (X11::X11)'
  )
  local n=0
  for plant in "${plants[@]}"; do
    IFS='|' read -r file line expected <<<"$plant"
    n=$((n + 1))
    rm -rf "$tmp/planted"
    cp -r "$src" "$tmp/planted"
    local target="$tmp/planted/$file"
    mkdir -p "$(dirname "$target")"
    touch "$target"
    [ -s "$target" ] && [ "$(tail -c 1 "$target" | od -An -c | tr -d ' ')" != '\n' ] && echo >>"$target"
    local at
    at=$(($(wc -l <"$target") + 2))
    printf '\n%b\n' "$line" >>"$target"
    expected="${expected//@/$at}"
    if check "$tmp/planted" 2>"$tmp/planted.log"; then
      echo "self-test: not caught: $line in $file" >&2
      ok=0
    elif grep -F "layering: $expected" "$tmp/planted.log" | sed 's/^/  caught: /'; then
      :
    else
      echo "self-test: $line in $file caught without the report \"$expected\":" >&2
      cat "$tmp/planted.log" >&2
      ok=0
    fi
  done

  # What stays allowed: a core file includes its own folder by the short name, a standard header
  # that begins with q, and the core links an external library without Qt.
  local allowed_plants=(
    'comm/telegram.cpp|#include "telegram.h"\n#include <queue>\n#include "../model/catalogue.h"'
    'CMakeLists.txt|target_link_libraries(trovana_core PUBLIC PkgConfig::LIBGIT2 ${CMAKE_DL_LIBS})'
  )
  for plant in "${allowed_plants[@]}"; do
    IFS='|' read -r file line <<<"$plant"
    rm -rf "$tmp/planted"
    cp -r "$src" "$tmp/planted"
    printf '\n%b\n' "$line" >>"$tmp/planted/$file"
    if ! check "$tmp/planted" 2>"$tmp/planted.log"; then
      echo "self-test: refused what is allowed: $line in $file" >&2
      cat "$tmp/planted.log" >&2
      ok=0
    fi
  done
  if [ "$ok" -eq 1 ]; then
    echo "layering self-test: the clean copy passes, $n planted violations caught, ${#allowed_plants[@]} allowed plants pass"
    return 0
  fi
  return 1
}

case "${1:-}" in
  --self-test) self_test ;;
  -h | --help) sed -n '2,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//' ;;
  *)
    root="${1:-$here/../src}"
    if check "$root"; then
      echo "layering: no violation outside scripts/layer_exceptions.txt"
    else
      exit 1
    fi
    ;;
esac
