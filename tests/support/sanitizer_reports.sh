# Shared by the end-to-end and JACK test libraries (sourced, not run).

# ordo_check_sanitizer_reports FOLDER: fails (returns 1, printing where) when any file in FOLDER
# holds the start of a sanitizer's report. A program's exit status alone does not tell: a report
# made on another thread while the main thread ends the process is cut short, and the process
# ends with the main thread's status, 0 included.
ordo_check_sanitizer_reports()
{
    local folder="$1" found
    [ -d "$folder" ] || return 0
    found="$(grep -r -l -a -E "ERROR: (AddressSanitizer|LeakSanitizer)|: runtime error: " "$folder" 2>/dev/null || true)"
    [ -z "$found" ] && return 0
    local file
    echo "FAIL: a sanitizer reported a fault:" >&2
    while IFS= read -r file; do
        echo "-- $file" >&2
        grep -a -E -A 12 "ERROR: (AddressSanitizer|LeakSanitizer)|: runtime error: " "$file" | head -n 25 >&2
    done <<<"$found"
    return 1
}
