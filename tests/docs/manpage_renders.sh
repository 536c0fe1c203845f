#!/usr/bin/env bash
# A manual page renders without a warning, through man as a user reads it
# and through groff with every warning on, and is installed as it is:
# manpage_renders.sh PAGE
set -u
page=$1
failed=0

run()
{
    local errors
    errors=$("$@" 2>&1 >/dev/null)
    local status=$?
    if [[ $status != 0 || -n $errors ]]; then
        echo "$* (exit $status):" >&2
        echo "$errors" >&2
        failed=1
    fi
}

run env LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page"
run groff -man -ww -z -K utf8 "$page"
# The page says which version it is.
if ! grep -q '^\.TH [^ ]* 1 "[0-9-]*" "Dynaskop Monitor [0-9][0-9.]*"' "$page"; then
    echo "$page: the .TH line has no date or no version: $(grep -m1 '^\.TH' "$page")" >&2
    failed=1
fi
# The installed form: the same page, compressed without a name or a time, so
# that every build makes the same file.
if ! gzip -dc "$page.gz" 2>/dev/null | cmp -s - "$page"; then
    echo "$page.gz is missing or is not $page compressed" >&2
    failed=1
elif [[ $(od -An -tx1 -j3 -N5 "$page.gz" | tr -d ' ') != 0000000000 ]]; then
    echo "$page.gz carries a file name or a time (gzip without -n)" >&2
    failed=1
fi
exit $failed
