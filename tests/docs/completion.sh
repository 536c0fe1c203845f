#!/usr/bin/env bash
# The bash completion of dynaskop-cli, in plain bash, against the names the
# program gives: completion.sh COMPLETION-FILE DYNASKOP-CLI
set -u
completion=$(realpath "$1")
cli=$(realpath "$2")
source "$(dirname "$0")/programnames.sh"

failed=0
fail()
{
    echo "$*" >&2
    failed=1
}

source "$completion" || fail "sourcing $completion failed"
function=$(complete -p dynaskop-cli 2>/dev/null | sed -nE 's/.*-F ([^ ]+) .*/\1/p')
[[ -n $function ]] || {
    echo "$completion registers no completion function for dynaskop-cli" >&2
    exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir sub
touch errors.txt zl100.json "with space.hex" -- -odd.json

# Completes LINE, the cursor at its end, and compares the reply with the
# words after it, in any order. The line is split into words as bash does
# with '=' and ':' in COMP_WORDBREAKS ("--log=x" is "--log" "=" "x"); "whole:" before
# the line keeps such a word whole.
check()
{
    local line=$1 split=1
    shift
    if [[ $line == whole:* ]]; then
        line=${line#whole:}
        split=""
    fi
    local -a words=() raw=()
    local word
    IFS=$' \t\n' read -ra raw <<<"$line"
    for word in "${raw[@]}"; do
        while [[ -n $split && $word == *[=:]* ]]; do
            local head=${word%%[=:]*}
            [[ -n $head ]] && words+=("$head")
            word=${word:${#head}}
            words+=("${word:0:1}")
            word=${word:1}
        done
        [[ -n $word ]] && words+=("$word")
    done
    [[ $line == *" " ]] && words+=("")

    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    "$function" dynaskop-cli "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"

    local got expected
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort)
    expected=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
    if [[ $got != "$expected" ]]; then
        fail "'$line':"$'\n'"  completed: $(echo $got)"$'\n'"  expected:  $(echo $expected)"
    fi
}

# The names, as the program gives them.
commands=$(cli_commands "$cli")
globals=$(cli_global_options "$cli")
curves=$(cli_curves "$cli") || failed=1
sensors=$(cli_sensors "$cli") || failed=1
gauges=$(cli_gauges "$cli") || failed=1
parameters=$(cli_parameters "$cli") || failed=1
[[ -n $commands && -n $globals ]] || fail "no commands or options in $cli --help"
devices=$(ls -d /dev/ttyUSB* /dev/ttyACM* /dev/ttyS* 2>/dev/null)
serial_s=$(ls -d /dev/ttyS* 2>/dev/null)

# Each command takes the global options and the options its own help names.
for command in $commands; do
    check "dynaskop-cli $command --" $(sort -u <(printf '%s\n' $globals) <(cli_own_options "$cli" "$command"))
done
# Every option that shows a value in the help takes one: the word after it
# is its value, not the command.
valued=$(cli_valued_options "$cli")
[[ -n $valued ]] || fail "no option with a value in $cli --help"
for option in $valued; do
    check "dynaskop-cli $option 7 " $commands
done
read -r lowest_level highest_level <<<"$(cli_option_range "$cli" --log-level)"
[[ -n ${highest_level:-} ]] || fail "no range for --log-level in $cli --help"

IFS=$'\n'
check "dynaskop-cli " $commands
check "dynaskop-cli --port /dev/ttyUSB0 --retries 2 " $commands
check "dynaskop-cli --port=/dev/ttyUSB0 " $commands
check "dynaskop-cli -- " $commands
check "dynaskop-cli throttle-" $(grep '^throttle-' <<<"$commands")
check "dynaskop-cli --p" --port
check "dynaskop-cli --log" --log --log-level
check "dynaskop-cli throttle-write " $curves
check "dynaskop-cli throttle-write P" Progressive
check "dynaskop-cli throttle-write Linear "
check "dynaskop-cli --sensor " $sensors
check "dynaskop-cli throttle-write Linear --sensor=" $sensors
check "dynaskop-cli monitor " $gauges
check "dynaskop-cli monitor --interval 500 throttle " $(grep -vx throttle <<<"$gauges")
check "dynaskop-cli set " $parameters
check "dynaskop-cli --port /dev/ttyUSB0 set plug-brake " on off
check "dynaskop-cli set max-current "
check "dynaskop-cli --log-level " $(seq "${lowest_level:-0}" "${highest_level:-0}")
check "dynaskop-cli --port /dev/ttyS" $serial_s
check "dynaskop-cli --port " $devices errors.txt sub "with space.hex" zl100.json -odd.json
# A network port: its two schemes, and the words after it as after a device
# (bash hands the URL over split at each ':').
check "dynaskop-cli --port rfc" rfc2217://
check "dynaskop-cli --port so" socket://
check "dynaskop-cli --port rfc2217://bench-7:4001 " $commands
check "dynaskop-cli --port socket://[::1]:4002 --port=rfc2217://127.0.0.7:4001 restore " \
    errors.txt sub "with space.hex" zl100.json -odd.json
check "dynaskop-cli --port rfc2217://bench-7:4001 diff --" \
    $(sort -u <(printf '%s\n' $globals) <(cli_own_options "$cli" diff))
for command in export-errors backup diff restore upgrade check-hex; do
    check "dynaskop-cli $command " errors.txt sub "with space.hex" zl100.json -odd.json
done
check "dynaskop-cli backup zl100.json "
check "dynaskop-cli backup -- -" -odd.json
check "dynaskop-cli --log " errors.txt sub "with space.hex" zl100.json -odd.json
check "dynaskop-cli --log=" errors.txt sub "with space.hex" zl100.json -odd.json
check "dynaskop-cli monitor --log=e" errors.txt
check "whole:dynaskop-cli --log=e" --log=errors.txt
check "whole:dynaskop-cli --sensor=e" --sensor=ez-inductive
exit $failed
