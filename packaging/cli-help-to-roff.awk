# trovana-cli --help -> the generated parts of trovana-cli(1): SYNOPSIS (the "Usage:" lines),
# COMMANDS (each command's block), EXIT_STATUS ("Exit status: CODE meaning, ...") and NOTES (the
# closing paragraphs).

FILENAME == ARGV[1] && stage == 0 {
    if ($0 == "Commands:") stage = 1
    else if ($0 ~ /^Usage: /) synopsis = synopsis substr($0, 8) "\n"
    else if ($0 ~ /^ +[^ ]/) synopsis = synopsis trim($0) "\n"
    next
}

# The command list: each command's first usage line, by which its block is found below.
FILENAME == ARGV[1] && stage == 1 {
    if ($0 == "") stage = 2
    else if ($0 ~ /^  [^ ]/) {
        first_line[++commands] = substr($0, 3)
        command_at[substr($0, 3)] = commands
    }
    next
}

FILENAME == ARGV[1] && $0 == "" {
    current = 0
    if (paragraph != "") {
        if (paragraph ~ /^Exit status: /) exit_status = substr(paragraph, 14)
        else notes = notes (notes == "" ? "" : ".PP\n") roff_text(paragraph)
        paragraph = ""
    }
    next
}

FILENAME == ARGV[1] && current == 0 && paragraph == "" && ($0 in command_at) {
    current = command_at[$0]
    usage[current] = $0
    in_usage = 1
    next
}

# In a block the usage's continuation lines are indented further than its description.
FILENAME == ARGV[1] && current != 0 {
    if (in_usage && $0 ~ /^     +[^ ]/) usage[current] = usage[current] " " trim($0)
    else if ($0 ~ /^    [^ ]/) {
        in_usage = 0
        description[current] = description[current] trim($0) "\n"
    } else fail("unexpected line in the block of " usage[current] ": " $0)
    next
}

FILENAME == ARGV[1] {
    paragraph = paragraph (paragraph == "" ? "" : "\n") trim($0)
    next
}

END {
    if (paragraph ~ /^Exit status: /) exit_status = substr(paragraph, 14)
    else if (paragraph != "") notes = notes (notes == "" ? "" : ".PP\n") roff_text(paragraph)
    if (synopsis == "") fail("no Usage: lines")
    if (commands == 0) fail("no command list")
    for (i = 1; i <= commands; i++) {
        if (description[i] == "") fail("no description of " first_line[i])
        text["COMMANDS"] = text["COMMANDS"] ".TP\n" usage_roff(usage[i]) "\n" \
                           roff_text(description[i])
    }
    # "0 success, 1 findings or not in step, 2 usage or input/output error."
    sub(/\.$/, "", exit_status)
    n = split(exit_status, codes, ", ")
    if (n == 0) fail("no exit status")
    for (i = 1; i <= n; i++) {
        if (codes[i] !~ /^[0-9]+ /) fail("exit status without a code: " codes[i])
        split(codes[i], w, " ")
        text["EXIT_STATUS"] = text["EXIT_STATUS"] ".TP\n.B " w[1] "\n" \
                              roff_line(substr(codes[i], length(w[1]) + 2)) "\n"
    }
    text["SYNOPSIS"] = synopsis_roff(synopsis)
    text["NOTES"] = notes
    fill_template()
}
