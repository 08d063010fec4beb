# trovana-cli --help -> the generated parts of its bash completion, from the command list:
# COMMANDS (the command names), OPTIONS (each command's options) and VALUES (what follows an
# option that takes a value: its choices, or its placeholder for _trovana_cli_value).

FILENAME == ARGV[1] && stage == 0 {
    if ($0 == "Commands:") stage = 1
    next
}

FILENAME == ARGV[1] && stage == 1 {
    if ($0 == "") stage = 2
    else if ($0 ~ /^  [^ ]/) usage[++commands] = substr($0, 3)
    else if ($0 ~ /^   +[^ ]/ && commands > 0) usage[commands] = usage[commands] " " trim($0)
    else fail("unexpected line in the command list: " $0)
    next
}

FILENAME == ARGV[1] { next }

END {
    if (commands == 0) fail("no command list")
    names = ""
    for (i = 1; i <= commands; i++) {
        line = usage[i]
        gsub(/[][()]/, " ", line)
        n = split(line, w, " ")
        names = names (i > 1 ? " " : "") w[1]
        options = ""
        for (k = 2; k <= n; k++) {
            if (w[k] !~ /^--?[a-z]/) continue
            if (index(" " options " ", " " w[k] " ") == 0)
                options = options (options == "" ? "" : " ") w[k]
            if (k == n || (w[k] in value)) continue
            if (w[k + 1] ~ /^[A-Z][A-Z0-9]*$/) {
                value[w[k]] = "_trovana_cli_value " w[k + 1]
                valued[++values] = w[k]
            } else if (w[k + 1] ~ /^[a-z][a-z0-9-]*(\|[a-z][a-z0-9-]*)+$/) {
                choices = w[k + 1]
                gsub(/\|/, " ", choices)
                value[w[k]] = "_trovana_cli_words \"" choices "\""
                valued[++values] = w[k]
            }
        }
        text["OPTIONS"] = text["OPTIONS"] "        " w[1] ") options=\"" options "\" ;;\n"
    }
    text["COMMANDS"] = "    local commands=\"" names "\"\n"
    for (i = 1; i <= values; i++)
        text["VALUES"] = text["VALUES"] "        " valued[i] ") " value[valued[i]] "; return ;;\n"
    fill_template()
}
