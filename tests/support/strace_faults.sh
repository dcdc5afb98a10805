# Sourced by the tests that inject file faults into zantorctl with strace: skips the test (77)
# where strace is missing or may not trace, and readies the environment for traced runs.
if ! command -v strace >/dev/null || ! strace -f -o /dev/null true 2>/dev/null; then
    echo "SKIPPED: strace is missing or cannot trace here (Debian: apt-get install strace)"
    exit 77
fi
# A sanitizer build's leak check cannot run under ptrace; the runs are about files.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
