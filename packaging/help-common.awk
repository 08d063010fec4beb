# Shared by the generators that turn a program's --help into a manual page or a completion
# script. Each is called as `awk -f help-common.awk -f GENERATOR.awk HELP TEMPLATE`: it reads
# the help text (first file), keeps the template's lines (second file), and in its END checks
# what it found and calls fill_template(). A template line that is only @KEY@ becomes text[KEY];
# @VERSION@ anywhere becomes the -v version value.

# Plain replacement: gsub() treats backslashes in the replacement differently in each awk.
function replace_all(s, from, to,    out, i) {
    out = ""
    while ((i = index(s, from)) > 0) {
        out = out substr(s, 1, i - 1) to
        s = substr(s, i + length(from))
    }
    return out s
}

function trim(s) {
    sub(/^ +/, "", s)
    sub(/ +$/, "", s)
    return s
}

# Text for roff. Every dash is one the reader may type (options, ranges, program names), so it
# becomes \- , which man renders as the ASCII minus.
function roff(s) {
    s = replace_all(s, "\\", "\\e")
    return replace_all(s, "-", "\\-")
}

# A roff text line that never reads as a request.
function roff_line(s) {
    s = roff(s)
    if (s ~ /^[.']/) s = "\\&" s
    return s
}

# A usage line: literal words (program, command and option names, fixed values) bold, the
# placeholders the user fills in (upper case) italic, the punctuation as it stands.
function usage_roff(s,    out, n) {
    out = ""
    while (s != "") {
        if (match(s, /^-*[a-z][a-z0-9-]*/)) {
            n = RLENGTH
            out = out "\\fB" roff(substr(s, 1, n)) "\\fR"
        } else if (match(s, /^[A-Z][A-Z0-9]*/)) {
            n = RLENGTH
            out = out "\\fI" roff(substr(s, 1, n)) "\\fR"
        } else {
            n = 1
            out = out roff(substr(s, 1, 1))
        }
        s = substr(s, n + 1)
    }
    return out
}

# Lines joined with newlines as roff text lines, each ending in a newline.
function roff_text(lines,    n, parts, i, out) {
    n = split(lines, parts, "\n")
    out = ""
    for (i = 1; i <= n; i++)
        if (parts[i] != "") out = out roff_line(parts[i]) "\n"
    return out
}

# Usage lines (joined with newlines) as a synopsis, each wrapped lines indented under its start.
function synopsis_roff(lines,    n, parts, i, out) {
    n = split(lines, parts, "\n")
    out = ".ad l\n.in +4n\n"
    for (i = 1; i <= n; i++) {
        if (parts[i] == "") continue
        out = out ".ti -4n\n" usage_roff(parts[i]) "\n.br\n"
    }
    return out ".in\n.ad\n"
}

function fail(message) {
    print "help-to-text: " message > "/dev/stderr"
    failed = 1
}

FILENAME == ARGV[2] {
    template[++template_lines] = $0
    next
}

function fill_template(    i, line, key) {
    if (failed) exit 1
    for (i = 1; i <= template_lines; i++) {
        line = template[i]
        if (line ~ /^@[A-Z_]+@$/) {
            key = substr(line, 2, length(line) - 2)
            if (!(key in text)) {
                fail("the template names " line ", which nothing fills")
                exit 1
            }
            printf "%s", text[key]
        } else {
            print replace_all(line, "@VERSION@", version)
        }
    }
}
