# trovana-sim --help -> the generated parts of trovana-sim(1): SUMMARY (the opening paragraph),
# SYNOPSIS (the indented lines without a second column), OPTIONS (the two-column list before
# the first heading) and CONTROL (each further heading with its two-column list).

FILENAME == ARGV[1] && $0 == "" { next }

FILENAME == ARGV[1] && /^[^ ]/ {
    if (items == 0 && synopsis == "") summary = summary $0 "\n"
    else {
        heading[++lists] = roff_line($0) "\n"
    }
    current = 0
    next
}

# "  TERM  description": the description starts after the first run of two or more blanks.
FILENAME == ARGV[1] && /^  [^ ]/ {
    line = substr($0, 3)
    gap = index(line, "  ")
    if (gap == 0) {
        synopsis = synopsis line "\n"
        current = 0
        next
    }
    current = ++items
    term[current] = substr(line, 1, gap - 1)
    description[current] = trim(substr(line, gap)) "\n"
    list_of[current] = lists
    next
}

FILENAME == ARGV[1] && /^   +[^ ]/ && current != 0 {
    description[current] = description[current] trim($0) "\n"
    next
}

FILENAME == ARGV[1] {
    fail("unexpected line: " $0)
    next
}

END {
    if (summary == "") fail("no opening paragraph")
    if (synopsis == "") fail("no usage lines")
    for (i = 1; i <= items; i++) {
        entry = ".TP\n" usage_roff(term[i]) "\n" roff_text(description[i])
        if (list_of[i] == 0) text["OPTIONS"] = text["OPTIONS"] entry
        else control_items[list_of[i]] = control_items[list_of[i]] entry
    }
    if (text["OPTIONS"] == "") fail("no options")
    for (i = 1; i <= lists; i++)
        text["CONTROL"] = text["CONTROL"] (i > 1 ? ".PP\n" : "") heading[i] control_items[i]
    text["SUMMARY"] = roff_text(summary)
    text["SYNOPSIS"] = synopsis_roff(synopsis)
    fill_template()
}
