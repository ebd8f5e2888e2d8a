#!/usr/bin/env bash
# Runs a cross-built GoogleTest program under Wine as one ctest test: its tests that FILTER selects,
# one test suite per Wine process, one suite after another.
# Usage: run-unit-tests.sh PROGRAM.exe FILTER
#
# Why not one process per test, as on Linux: each start of the program under Wine costs about a
# third of a second and a few hundred of them made the Windows part minutes longer. Why not one
# process for all: the tests are written for a fresh process (a table filled once at start-up, the
# toolkit's singletons), so tests of one suite leave state that fails another's; a suite's own
# tests run together in one process without that. The output names every failed test, and shows
# the whole output of the suites that failed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="${1:?usage: run-unit-tests.sh PROGRAM.exe FILTER}"
filter="${2:?usage: run-unit-tests.sh PROGRAM.exe FILTER}"
# A suite that hangs ends here, with its output, instead of at ctest's limit for all of them.
suite_limit="${ORDO_WINE_SUITE_TIMEOUT:-300}"
wine=("$here/run-in-wine.sh" "$program")

# --gtest_list_tests prints "Suite." lines, each followed by its tests indented ("  Name", and
# "  # GetParam() = ..." after a parameterised one); Wine ends lines with CR LF.
listing="$("${wine[@]}" --gtest_list_tests "--gtest_filter=$filter" | tr -d '\r')" || {
    echo "could not list the tests of $program" >&2
    exit 1
}
declare -A suite_tests=()
suites=()
suite=""
while IFS= read -r line; do
    if [[ "$line" =~ ^([^[:space:]#][^[:space:]]*)\.([[:space:]]|$) ]]; then
        suite="${BASH_REMATCH[1]}"
        suites+=("$suite")
        suite_tests[$suite]=""
    elif [[ -n "$suite" && "$line" =~ ^[[:space:]]+([^[:space:]#][^[:space:]]*) ]]; then
        suite_tests[$suite]+="${suite_tests[$suite]:+:}$suite.${BASH_REMATCH[1]}"
    fi
done <<<"$listing"
[ ${#suites[@]} -gt 0 ] || { echo "no tests of $program match $filter" >&2; exit 1; }

output="$(mktemp)"
trap 'rm -f "$output"' EXIT
failed=()
tests=0
started=$SECONDS
for suite in "${suites[@]}"; do
    names="${suite_tests[$suite]}"
    count=$(($(tr -cd ':' <<<"$names" | wc -c) + 1))
    tests=$((tests + count))
    counted="$count test$([ "$count" -eq 1 ] || echo s)"
    suite_started=$SECONDS
    timeout --kill-after=10 "$suite_limit" "${wine[@]}" "--gtest_filter=$names" >"$output" 2>&1
    status=$?
    if [ "$status" -eq 0 ]; then
        echo "ok     $suite ($counted, $((SECONDS - suite_started)) s)"
        continue
    fi
    echo "FAILED $suite ($counted, exit status $status$([ "$status" -eq 124 ] && echo ", stopped after $suite_limit s")):"
    tr -d '\r' <"$output"
    named="$(tr -d '\r' <"$output" | sed -n 's/^\[  FAILED  \] \([^ ]*\) (.*$/\1/p')"
    if [ -n "$named" ]; then
        mapfile -t -O "${#failed[@]}" failed <<<"$named"
    else
        # It ended before GoogleTest could name a test (a crash, the limit): the test it had started.
        running="$(tr -d '\r' <"$output" | sed -n 's/^\[ RUN      \] //p' | tail -n 1)"
        failed+=("${running:-$suite.*} (exit status $status)")
    fi
done

echo "${#suites[@]} suites, $tests tests in $((SECONDS - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
    echo "${#failed[@]} failed:"
    printf '  %s\n' "${failed[@]}"
    exit 1
fi
