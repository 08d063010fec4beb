#!/usr/bin/env bash
# The generated bash completion of trovana-cli, driven as bash drives it. Argument: the
# completion script.
set -uo pipefail
source "$1" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/Plant.vok"
touch "$work/VokCfg.inf" "$work/OLD.INF" "$work/notes.txt"
cd "$work"

# The words offered for a command line whose last word is being completed.
offered() {
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _trovana_cli 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
while IFS='|' read -r line expected; do
    got=$(offered "$line")
    if [[ $got != "$expected" ]]; then
        echo "\"$line\": expected \"$expected\", got \"$got\""
        failures=$((failures + 1))
    fi
done <<'CASES'
trovana-cli |--help backup check crc diff export-doc export-scl history log resave status sync
trovana-cli ex|export-doc export-scl
trovana-cli --h|--help
trovana-cli sync VokCfg.inf --|--bind --device --force --help --parallel --release --save --seconds --serial --udp
trovana-cli export-doc VokCfg.inf --p|--per-device
trovana-cli crc --|--help
trovana-cli sync VokCfg.inf --release |autosync download upload
trovana-cli sync VokCfg.inf --release up|upload
trovana-cli log VokCfg.inf --device |
trovana-cli log VokCfg.inf --seconds |
trovana-cli diff VokCfg.inf --|--bind --device --help --project --seconds --serial --table --udp --version
trovana-cli diff VokCfg.inf --table |
trovana-cli status VokCfg.inf --|--bind --device --help --release --serial --udp
trovana-cli status VokCfg.inf --release |autosync download upload
trovana-cli backup VokCfg.inf --|--bind --device --help --serial --udp
trovana-cli backup VokCfg.inf --udp P|Plant.vok
trovana-cli crc |OLD.INF Plant.vok VokCfg.inf
trovana-cli check V|VokCfg.inf
trovana-cli nonsense |
CASES
[ "$failures" -eq 0 ] && echo "completion: every case as expected"
exit $((failures > 0))
