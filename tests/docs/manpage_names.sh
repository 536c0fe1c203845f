#!/usr/bin/env bash
# A program's manual page describes every option its --help lists, each as an
# entry of its own; dynaskop-cli's also every command, in COMMANDS with its
# arguments, the ranges and defaults its --help gives, which commands take
# each command option, and every curve, sensor type, gauge and parameter
# name the program takes: manpage_names.sh PROGRAM PAGE
set -u
program=$1
page=$2
source "$(dirname "$0")/programnames.sh"
failed=0

missing()
{
    echo "$page: $1" >&2
    failed=1
}

# The tags of the page's .TP entries, with "\-" as "-", each after the name
# of the section that holds it: "COMMANDS get-eeprom  ADDR".
tags=$(awk '/^\.SH /{section=$2} after_tp{print section, $0; after_tp=0} /^\.TP/{after_tp=1}' "$page" |
    sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/^([A-Z ]+) \.[BIR]{1,2} /\1 /; s/"//g')

# The text of OPTION's entry, on one line with "\-" as "-", in the part of
# the page from a .SH or .SS line that matches START to the next such line:
# entry_text PAGE START OPTION.
entry_text()
{
    awk -v start="$2" -v want="$3" '
        function flush() { if (tag == want) print text; tag = ""; text = "" }
        /^\.S[HS] / { flush(); inside = ($0 ~ start); next }
        !inside { next }
        /^\.TP/ { flush(); after_tp = 1; next }
        after_tp {
            line = $0
            gsub(/\\-/, "-", line)
            gsub(/"/, "", line)
            sub(/^\.[BIR]+ /, "", line)
            split(line, words, " ")
            tag = words[1]
            after_tp = 0
            next
        }
        { text = text " " $0 }
        END { flush() }' "$1" | sed -E 's/\\-/-/g'
}

# The words before the first colon of OPTION's entry under "Command
# options", one a line: the commands it applies to, among other words.
command_option_commands()
{
    entry_text "$1" '^\.SS Command options' "$2" |
        sed -E 's/"//g; s/(^| )\.[BIR]{1,2} / /g; s/:.*//' | tr ' ,' '\n\n' | sed '/^$/d'
}

options=$(help_options "$program") || missing "$program --help failed"
[[ -n $options ]] || missing "no option found in $program --help"
for option in $options; do
    grep -qE "^OPTIONS (.* )?$option( |$)" <<<"$tags" ||
        missing "no entry under OPTIONS for $option"
done

if [[ $(basename "$page") == dynaskop-cli.1 ]]; then
    commands=$(cli_commands "$program")
    [[ -n $commands ]] || missing "no command found in $program --help"
    # Each command's entry is tagged with its arguments as its usage line
    # writes them.
    for command in $commands; do
        usage=$("$program" "$command" --help |
            sed -nE '1{s/^Usage: dynaskop-cli \[options\] //; s/ \[--[^]]*\]//g; p}')
        entry=$(grep -m 1 -E "^COMMANDS $command( |$)" <<<"$tags" |
            sed -E 's/^COMMANDS //; s/ +/ /g; s/ $//')
        if [[ -z $entry ]]; then
            missing "no entry under COMMANDS for $command"
        elif [[ $entry != "$usage" ]]; then
            missing "the entry for $command is tagged '$entry', its usage is '$usage'"
        fi
    done

    # An option whose help gives its range and default ("0-99 (default 3")
    # gives the same in its entry under OPTIONS.
    for option in $(cli_global_options "$program"); do
        range=$("$program" --help |
            sed -nE "s/^ +$option [A-Z]+ .*[ ,]([0-9]+-[0-9]+ \(default [0-9]+).*/\1/p")
        [[ -z $range ]] && continue
        entry_text "$page" '^\.SH OPTIONS' "$option" | grep -qF "$range" ||
            missing "the entry for $option does not give $range), as --help does"
    done

    # Each entry under "Command options" names, before its colon, exactly the
    # commands whose own help names the option.
    for option in $(cli_all_own_options "$program"); do
        takers=$(cli_commands_taking "$program" "$option" | sort)
        named=$(command_option_commands "$page" "$option" | sort -u |
            comm -12 - <(sort <<<"$commands"))
        if [[ -z $named ]]; then
            missing "no entry under Command options for $option"
        elif [[ $named != "$takers" ]]; then
            missing "the entry for $option names $(echo $named), the program: $(echo $takers)"
        fi
    done

    # The page as read, on long lines, so that no name is broken.
    text=$(groff -man -Tutf8 -rLL=4000n -P-cbou "$page" 2>/dev/null | sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g')
    for kind in curves sensors gauges parameters; do
        names=$("cli_$kind" "$program") || failed=1
        for name in $names; do
            grep -qE "(^|[^A-Za-z0-9-])$name($|[^A-Za-z0-9-])" <<<"$text" ||
                missing "the page does not name the $kind entry $name"
        done
    done
fi
exit $failed
