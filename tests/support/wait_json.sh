# Shared by the end-to-end and JACK test libraries (sourced, not run).

# ordo_wait_json FILE PYTHON_EXPR SECONDS: waits until the JSON in FILE satisfies the expression
# (the document is `s`); returns 1 after the limit, having printed the file's last content.
ordo_wait_json()
{
    local file="$1" expr="$2" limit=$(( $3 * 10 ))
    for _ in $(seq 1 "$limit"); do
        if [ -s "$file" ] && python3 -c "import json,sys; s=json.load(open(sys.argv[1])); sys.exit(0 if ($expr) else 1)" "$file" 2>/dev/null; then
            return 0
        fi
        sleep 0.1
    done
    [ -f "$file" ] && cat "$file" >&2
    return 1
}
