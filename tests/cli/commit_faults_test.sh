#!/bin/bash
# Every writing command of zantorctl against a failure of each write, rename, fsync, fdatasync,
# mkdir and openat (of a file of the home or the chosen files) at each of its occurrences,
# injected by strace: the command either succeeds with every file as an uninterrupted run leaves
# it, or says it failed (status 1) with every file of the home, the history included, byte for
# byte as before. Anything else (a failure with a changed file, a success with the files of
# neither) fails the test. A command that saved whole and then could not send the result to the
# mouse may fail, saying so. Skipped (77) where strace is missing or may not trace.
set -u
zantorctl=$1
resources=$2

# shellcheck source=../support/strace_faults.sh
source "$(dirname "$0")/../support/strace_faults.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/zantor-commit-faults-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run
failures=0
runs=0

# The home every run starts from: configuration 1 as the user changed it and one kept version,
# so that every command below has something to change and restore something to bring back.
mkdir -p "$work/base" "$work/run"
chmod 700 "$work/run"
cp -r "$resources/skins" "$work/base/"
cp "$resources"/*.dat "$work/base/"
"$zantorctl" --home "$work/base" set fire-interval 150 >/dev/null 2>&1 || exit 1
"$zantorctl" --home "$work/base" set fire-interval 160 >/dev/null 2>&1 || exit 1
printf '[Config7]\nK0=1\nK1=2\nmacroNum=0\n' >"$work/B.ini"
printf '[Keep]\nmine=1\n' >"$work/export.ini"
cp "$work/base/Macro_CN.dat" "$work/library.dat"
cp "$work/export.ini" "$work/export.base"

fresh() {
    rm -rf "$work/home"
    cp -a "$work/base" "$work/home"
    cp "$work/export.base" "$work/export.ini"
}
# Every file of the home but the lock files (made by any run), and the chosen export target.
everything() {
    (cd "$work" && find home export.ini -type f ! -name '*.lock' -print0 | sort -z | xargs -0 md5sum)
}
# The user's files without the history, whose versions carry the time they were kept.
userFiles() {
    (cd "$work" && find home export.ini -type f ! -name '*.lock' ! -path 'home/history/*' -print0 |
        sort -z | xargs -0 md5sum)
    ls "$work/home/history" | grep -c '^entry-'
}

commands=(
    "--simulate set dpi 1 1600"
    "--simulate set --config 3 fire-interval 40"
    "--simulate apply 2"
    "--simulate reset"
    "--simulate import $work/B.ini 1"
    "import $work/B.ini 3"
    "export $work/export.ini 1"
    "macro new Fresh A:down A:up"
    "macro delete 1"
    "macro rename 1 Renamed"
    "macro import $work/library.dat"
    "--simulate restore 1"
    "auto add some-game 4"
)
syscalls=(write rename fsync fdatasync mkdir openat)

for cmd in "${commands[@]}"; do
    # The uninterrupted run: what the files become, and each system call's occurrences.
    fresh
    before=$(everything)
    # shellcheck disable=SC2086
    strace -f -qq -o "$work/trace" -e trace=$(IFS=,; echo "${syscalls[*]}") \
        "$zantorctl" --home "$work/home" $cmd >"$work/out" 2>"$work/err"
    status=$?
    after=$(userFiles)
    if [ "$status" != 0 ] || [ "$(everything)" = "$before" ]; then
        echo "FAILED: $cmd: the uninterrupted run (status $status) changed nothing: $(cat "$work/err")"
        failures=$((failures + 1))
        continue
    fi
    for syscall in "${syscalls[@]}"; do
        # openat: only the opens of our files count (the loader's of libraries are not ours).
        occurrences=$(grep -E "^[0-9]+ +$syscall\(" "$work/trace" | grep -n . |
            { if [ "$syscall" = openat ]; then grep -F "$work/"; else cat; fi } | cut -d: -f1)
        for k in $occurrences; do
            for error in EIO ENOSPC; do
                [ "$error" = ENOSPC ] && [ "$syscall" != write ] && [ "$syscall" != fdatasync ] &&
                    continue
                fresh
                runs=$((runs + 1))
                # shellcheck disable=SC2086
                strace -f -qq -o /dev/null -e trace="$syscall" \
                    -e inject="$syscall:error=$error:when=$k" \
                    "$zantorctl" --home "$work/home" $cmd >"$work/out" 2>"$work/err"
                status=$?
                problem=
                if [ "$status" = 0 ]; then
                    [ "$(userFiles)" = "$after" ] || problem="said done, but the files are not as after the command"
                    grep -q 'not saved' "$work/err" && problem="said done and 'not saved'"
                elif [ "$(userFiles)" = "$after" ] && grep -q 'the mouse was not updated' "$work/err" &&
                    ! grep -q 'not saved' "$work/err"; then
                    : # saved whole; only the mouse missed it, and it says so
                elif [ "$(everything)" != "$before" ]; then
                    problem="status $status with a changed file: $(diff <(echo "$before") <(everything) | grep '^[<>]' | tr '\n' ' ')"
                elif grep -qE 'saved|applied|[Rr]estored|imported|exported|added|deleted|renamed' "$work/out"; then
                    problem="status $status, yet stdout claims it was done"
                fi
                if [ -n "$problem" ]; then
                    echo "FAILED: $cmd, $syscall $k failing with $error: $problem"
                    echo "  stdout: $(tr '\n' ' ' <"$work/out")"
                    echo "  stderr: $(tr '\n' ' ' <"$work/err")"
                    failures=$((failures + 1))
                fi
            done
        done
    done
done

echo "$runs runs of ${#commands[@]} commands, $failures failed"
[ "$failures" = 0 ] || exit 1
