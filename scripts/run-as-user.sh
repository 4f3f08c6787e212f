#!/usr/bin/env bash
# Runs a command as the unprivileged user that the tests use, so that file
# permissions, the default drive map and the runtime folder are those of a
# real user. Creates the user when missing (root only). The command's
# environment is the caller's, with HOME, USER, TMPDIR and the runtime folder
# of that user.
#   scripts/run-as-user.sh COMMAND [ARG...]
set -euo pipefail

TEST_USER=taxbridge-test

if [ "$(id -u)" -ne 0 ]; then
  # Already an unprivileged user: nothing to change.
  exec "$@"
fi

if ! id "$TEST_USER" >/dev/null 2>&1; then
  useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$TEST_USER"
fi

# The user needs to reach the command (the build folder under the checkout).
# Folders on the way that others may not enter are opened for entering only.
target=$(readlink -f "$(command -v "$1")")
dir=$(dirname "$target")
while [ "$dir" != "/" ]; do
  if ! setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --init-groups test -x "$dir" 2>/dev/null; then
    echo "run-as-user: letting $TEST_USER enter $dir" >&2
    chmod o+x "$dir"
  fi
  dir=$(dirname "$dir")
done

home=$(mktemp -d /tmp/taxbridge-home-XXXXXX)
chown "$TEST_USER:" "$home"
chmod 700 "$home"
trap 'rm -rf "$home"' EXIT

status=0
env -u XDG_RUNTIME_DIR -u TAXBRIDGE_RUNTIME_DIR HOME="$home" USER="$TEST_USER" LOGNAME="$TEST_USER" TMPDIR="$home" \
  setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --init-groups --inh-caps=-all --bounding-set=-all -- "$@" \
  || status=$?
exit "$status"
