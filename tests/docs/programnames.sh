# The names the programs themselves give: their options and commands from
# their --help, and the choices dynaskop-cli lists when it refuses a name.
# Sourced by the tests in this folder; each function prints one name a line.

# The options a program's --help lists, one at the start of each entry
# ("  --port DEVICE  ...", "  -h, --help  ...").
help_options()
{
    "$1" --help | sed -nE 's/^ +(-[A-Za-z], )?(--[a-z][a-z0-9-]*).*/\2/p' | sort -u
}

# dynaskop-cli's options before its "Command options:" heading, and those
# after it that are not also before it.
cli_global_options()
{
    "$1" --help | sed -n '/^Command options:/q;p' |
        sed -nE 's/^ +(-[A-Za-z], )?(--[a-z][a-z0-9-]*).*/\2/p' | sort -u
}
cli_command_options()
{
    comm -23 <(help_options "$1") <(cli_global_options "$1")
}

# The commands under "Commands:" in dynaskop-cli --help.
cli_commands()
{
    "$1" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\).*/\1/p'
}

# The list in "(one of A, B (2), C)" of the message refusing an unknown
# name, without the codes: cli_choices CLI ARG...
cli_choices()
{
    local cli=$1 message status
    shift
    message=$("$cli" "$@" 2>&1 >/dev/null)
    status=$?
    if [[ $status != 2 || $message != *"(one of "*")" ]]; then
        echo "dynaskop-cli $* did not refuse the name with its choices (exit $status): $message" >&2
        return 1
    fi
    message=${message##*"(one of "}
    message=${message%")"}
    sed -E 's/, /\n/g' <<<"$message" | sed -E 's/ \([0-9]+\)$//'
}
cli_curves() { cli_choices "$1" throttle-write no-such-curve; }
cli_sensors() { cli_choices "$1" throttle-write Linear --sensor no-such-sensor; }
cli_gauges() { cli_choices "$1" monitor no-such-gauge; }
cli_parameters() { cli_choices "$1" set no-such-parameter 1; }

# The commands that take a command option, from the message that refuses
# it elsewhere ("--table does not apply to info (only to throttle)"):
# cli_commands_taking CLI OPTION.
cli_commands_taking()
{
    local cli=$1 option=$2 command message
    local -a value=()
    # An option with a value shows it in --help ("--sensor TYPE").
    "$cli" --help | grep -qE "^ +$option [A-Z]" && value=(1)
    # A command that does take it fails on the port, which does not exist,
    # before anything is sent.
    for command in $(cli_commands "$cli"); do
        message=$("$cli" --port /nonexistent/dynaskop-port "$command" "$option" "${value[@]}" \
            2>&1 >/dev/null)
        if [[ $message == *"$option does not apply to $command (only to "*")" ]]; then
            message=${message##*"(only to "}
            sed -E 's/, /\n/g' <<<"${message%")"}"
            return 0
        fi
    done
    echo "no command of dynaskop-cli refuses $option" >&2
    return 1
}
