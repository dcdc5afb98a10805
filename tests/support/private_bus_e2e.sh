# Shared by the end-to-end tests that listen on a session bus of their own: sourced from the
# script with its arguments in place, after setting `tools` (the programs it needs) and
# `packages` (the Debian packages that bring them). Skips (exit 77) without them, then runs the
# script again under dbus-run-session, so no notification reaches a real desktop.
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (Debian: $packages)"
        exit 77
    fi
done
if [ -z "${ZANTOR_PRIVATE_BUS:-}" ]; then
    ZANTOR_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
