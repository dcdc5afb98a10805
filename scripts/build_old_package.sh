#!/usr/bin/env bash
# Builds the Debian package of the last release that was one package, zantor 0.1.0 (it held
# zantorctl, the udev rule and the user unit as well as the window), for the upgrade test of
# scripts/check_package.sh:
#   scripts/build_old_package.sh OUT_DIR [COMMIT]
# The commit is checked out in a temporary worktree outside the repository, built without tests
# (a full build of the programs: as long as the build of this checkout) and removed again.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
# The last commit before zantorctl got a package of its own.
commit=${2:-a863fd8}
tree=$(mktemp -d "${TMPDIR:-/tmp}/zantor-0.1.0-XXXXXX")
cleanup() { git -C "$here" worktree remove --force "$tree" 2>/dev/null || rm -rf "$tree"; }
trap cleanup EXIT
git -C "$here" worktree add --detach "$tree" "$commit" > /dev/null
generator=()
command -v ninja > /dev/null && generator=(-G Ninja)
cmake -S "$tree" -B "$tree/build" "${generator[@]}" -DCMAKE_INSTALL_PREFIX=/usr \
    -DZANTOR_BUILD_TESTS=OFF -DZANTOR_BUILD_BENCH=OFF > /dev/null
cmake --build "$tree/build" -j "$(nproc)"
(cd "$tree/build" && cpack -G DEB -B "$tree/packages" > /dev/null)
cp "$tree"/packages/zantor_*.deb "$out/"
ls "$out"/zantor_0.1.0_*.deb
