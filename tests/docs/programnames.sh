# The names the programs themselves give: their options and commands from
# their --help, each command's own options from its COMMAND --help, and the
# choices dynaskop-cli lists when it refuses a name.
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

# The options a command takes beside the global ones, from the usage line
# of its own help: "Usage: dynaskop-cli [options] throttle [--table] [--json]".
cli_own_options()
{
    "$1" "$2" --help | sed -n '1s/^Usage: //p' | grep -oE '\[--[a-z][a-z0-9-]*' | tr -d '['
}

# Every option some command takes as its own (monitor's --log among them).
cli_all_own_options()
{
    local command
    for command in $(cli_commands "$1"); do
        cli_own_options "$1" "$command"
    done | sort -u
}

# The commands whose usage line names OPTION: cli_commands_taking CLI OPTION.
cli_commands_taking()
{
    local cli=$1 option=$2 command found=""
    for command in $(cli_commands "$cli"); do
        if cli_own_options "$cli" "$command" | grep -qxe "$option"; then
            echo "$command"
            found=1
        fi
    done
    [[ -n $found ]] || {
        echo "no command of dynaskop-cli takes $option" >&2
        return 1
    }
}

# The options whose help entry shows a value ("  --sensor TYPE  ...").
cli_valued_options()
{
    "$1" --help | sed -nE 's/^ +(--[a-z][a-z0-9-]*) [A-Z]+ .*/\1/p' | sort -u
}

# The lowest and highest value of an option whose help gives its range
# first ("  --log-level N     0-5 (default 3 ..."): cli_option_range CLI OPTION.
cli_option_range()
{
    "$1" --help | sed -nE "s/^ +$2 [A-Z]+ +([0-9]+)-([0-9]+)( .*|$)/\1 \2/p" | head -n 1
}
