#!/bin/sh
# Runs one test binary with a temporary folder of its own (TMPDIR) and removes that folder
# afterwards, whatever the test left in it and however it ended; the test's exit status is kept.
#   run_in_temp_folder.sh <test binary> [arguments...]
base=${TMPDIR:-/tmp}
folder=$(mktemp -d "$base/qlm-test-XXXXXX") || exit 1
# Like /tmp, others may pass through it: a test may hand a socket to another user on purpose.
chmod 755 "$folder"
trap 'rm -rf "$folder"' EXIT INT TERM
TMPDIR=$folder "$@"
