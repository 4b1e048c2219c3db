#!/usr/bin/env bash
# Builds the backup reader's fuzz target with clang and runs it for FUZZ_SECONDS (default 300) on
# a corpus seeded with small archives: plain, deflated, Info-ZIP encrypted under the backup
# password, and ZIP64. Extra arguments go to libFuzzer.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${QLM_FUZZ_BUILD_DIR:-$here/../../build-fuzz}
corpus=$build/corpus
password=${QLM_BACKUP_PASSWORD:-greyHarborLantern82}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "${QLM_JOBS:-3}"

if [ ! -d "$corpus" ]; then
  mkdir -p "$corpus"
  seeds=$(mktemp -d)
  trap 'rm -rf "$seeds"' EXIT
  (cd "$seeds"
   mkdir -p songs Lyrics AlbumArts
   printf 'phone library' > default.realm
   printf '{"format":"quilmera-desktop-backup","version":1}' > library.json
   head -c 3000 /dev/urandom > songs/a.mp3
   printf 'la la la la la la la la' > Lyrics/t.json
   head -c 500 /dev/zero > AlbumArts/t.jpg
   zip -q -r "$corpus/plain.zip" default.realm songs Lyrics AlbumArts
   zip -q -r -0 "$corpus/stored.zip" library.json songs
   zip -q -r -e -P "$password" "$corpus/encrypted.zip" default.realm songs Lyrics
   zip -q -fz "$corpus/zip64.zip" default.realm songs/a.mp3)
  "$build/backup_seed_writer" "$corpus/ours.qlm"
fi
# Inputs are unpacked into a memory file system, so the runs do not wait on the disk.
if [ -d /dev/shm ]; then export TMPDIR=/dev/shm; fi
exec "$build/backup_reader_fuzz" -max_total_time="${FUZZ_SECONDS:-300}" -max_len=65536 -rss_limit_mb=2048 \
  "$@" "$corpus"
