#!/usr/bin/env bash
# A program's manual page describes every option its --help lists, each as an
# entry of its own; dynaskop-cli's also every command, in COMMANDS, and every
# curve, sensor type, gauge and parameter name the program takes:
# manpage_names.sh PROGRAM PAGE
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

options=$(help_options "$program") || missing "$program --help failed"
[[ -n $options ]] || missing "no option found in $program --help"
for option in $options; do
    grep -qE "^OPTIONS (.* )?$option( |$)" <<<"$tags" ||
        missing "no entry under OPTIONS for $option"
done

if [[ $(basename "$page") == dynaskop-cli.1 ]]; then
    commands=$(cli_commands "$program")
    [[ -n $commands ]] || missing "no command found in $program --help"
    for command in $commands; do
        grep -qE "^COMMANDS $command( |$)" <<<"$tags" ||
            missing "no entry under COMMANDS for $command"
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
