#!/usr/bin/env bash
# Fails, naming the files, when C++ code is not as .clang-format has it. `clang-format -i FILE`
# mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format > /dev/null || { echo "check_format: clang-format is not installed" >&2; exit 1; }
if [ -d .git ] || [ -f .git ]; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests bench fuzz tools -name '*.cpp' -o -name '*.h')
fi
if ! report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    echo "check_format: not as .clang-format has them (clang-format -i mends them):" >&2
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<< "$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
    exit 1
fi
echo "check_format: ${#files[@]} files as .clang-format has them"
