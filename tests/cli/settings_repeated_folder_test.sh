#!/usr/bin/env bash
# A settings folder named a thousand times in XDG_CONFIG_DIRS (with and
# without a trailing slash), its file 32,000 bad lines: each program reads it
# once, prints its hundred warnings and how many more were left out, and runs
# on, in bounded time and memory.
#   settings_repeated_folder_test.sh YINGZHOU_CLI [YINGZHOU]
set -euo pipefail
cli=$1 window=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/sys/yingzhou" "$work/home"
conf=$work/sys/yingzhou/yingzhou.conf
printf 'x\n%.0s' {1..32000} >"$conf"
dirs=$work/sys
for i in $(seq 999); do
  if ((i % 2)); then dirs+=":$work/sys/"; else dirs+=":$work/sys"; fi
done
export XDG_CONFIG_DIRS=$dirs XDG_CONFIG_HOME=$work/home

# 1 GiB of address space is plenty for a program that does not keep 32
# million warnings; sanitizer builds reserve far more up front and run free.
limit_memory=true
grep -qa -e __asan_init -e __tsan_init "$cli" && limit_memory=false

check() {  # PREFIX EXPECTED_STATUS COMMAND...
  local prefix=$1 expected=$2 status=0
  shift 2
  (if $limit_memory; then ulimit -v 1048576; fi; exec timeout 20 "$@") >/dev/null 2>"$work/err" || status=$?
  [[ $status -eq $expected ]] || fail "$prefix exited $status, not $expected: $(tail -n 3 "$work/err")"
  local warnings
  warnings=$(grep -cF "$prefix: $conf" "$work/err" || true)
  [[ $warnings -eq 101 ]] || fail "$prefix gave $warnings warnings, not 100 and the count of the rest"
  grep -qxF "$prefix: $conf:1: not a 'key = value' line; ignored" "$work/err" || fail "$prefix: no first warning"
  grep -qxF "$prefix: $conf: 31900 more warnings left out" "$work/err" || fail "$prefix: no count of the rest"
}

# An unknown command: the settings are read, then the usage error ends it.
check yingzhou-cli 2 "$cli" no-such-command
# Without a display the window program stops right after reading them.
if [[ -n $window ]]; then
  check yingzhou 1 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$window"
fi
echo "repeated settings folder test passed"
