# wait_for SECONDS COMMAND...: runs the command every 0.1 s until it succeeds; false when it
# never did. End-to-end tests wait on conditions, with generous limits: a loaded CI machine may
# take seconds where an idle one takes milliseconds.
wait_for() {
    local tries=$(($1 * 10)) i
    shift
    for ((i = 0; i < tries; i++)); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}
