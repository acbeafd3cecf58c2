#!/usr/bin/env bash
# yingzhou-cli with only a settings file: it lists the portal the file names,
# reports a bad line once with file and line, and a flag still beats the file.
#   settings_file_test.sh YINGZHOU_CLI SAMPLE_PORTAL PAGES
set -euo pipefail
cli=$1 portal=$2 pages=$3
work=$(mktemp -d)
port_file=$work/port
"$portal" --port 0 --pages "$pages" >"$port_file" &
portal_pid=$!
trap 'kill $portal_pid 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s $port_file ]] && break; sleep 0.05; done
base="http://127.0.0.1:$(head -n1 "$port_file")"
fail() { echo "FAIL: $*" >&2; exit 1; }

export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/yingzhou"
conf=$XDG_CONFIG_HOME/yingzhou/yingzhou.conf
printf '# the sample portal\nportal = %s\nsearch-host = %s\ncolour = red\n' "$base" "$base" >"$conf"

"$cli" catalogue tv >"$work/out" 2>"$work/err" || fail "catalogue tv exited $?: $(cat "$work/err")"
rows=$(wc -l <"$work/out")
[[ $rows -eq 30 ]] || fail "expected 30 rows from the file's portal, got $rows"
[[ $(wc -l <"$work/err") -eq 1 ]] || fail "expected one warning line, got: $(cat "$work/err")"
grep -qF "$conf:4: unknown setting 'colour'" "$work/err" || fail "warning does not name file and line: $(cat "$work/err")"

# A flag beats the file: a portal with nothing listening gives no titles.
grep -q "青山" "$work/out" || fail "the sample portal's first title is missing"
"$cli" --portal=http://127.0.0.1:9 catalogue tv >"$work/out" 2>/dev/null || true
! grep -q "青山" "$work/out" || fail "the file's portal was used over --portal"

# What is no readable settings file, or a value no address holds, gives one
# warning and a normal run, never an abort or a hang.
check_normal_run() {  # what the warning says
  timeout 20 "$cli" catalogue tv >"$work/out" 2>"$work/err" || fail "exited $? with $1: $(cat -v "$work/err")"
  [[ $(wc -l <"$work/out") -eq 30 ]] || fail "no rows with $1"
  [[ $(wc -l <"$work/err") -eq 1 ]] || fail "expected one warning with $1, got: $(cat -v "$work/err")"
  grep -qF -- "$2" "$work/err" || fail "the warning does not say '$2': $(cat -v "$work/err")"
  ! grep -q $'\x1b' "$work/err" || fail "a raw ESC reached stderr"
}
mkdir -p "$work/system/yingzhou"
export XDG_CONFIG_DIRS=$work/system
printf 'portal = %s\nsearch-host = %s\n' "$base" "$base" >"$work/system/yingzhou/yingzhou.conf"
rm "$conf"
ln -s /proc/self/mem "$conf"
check_normal_run "a link to /proc/self/mem" "$conf: cannot be read (Input/output error); ignored"
rm "$conf"
mkfifo "$conf"
check_normal_run "a FIFO" "$conf: not a regular file; ignored"
rm "$conf"
printf 'notice = http://n/\0x\n' >"$conf"
check_normal_run "a NUL in a value" "$conf:1: notice: the value holds a control character; ignored"
printf 'col\033[2Jour = 1\n' >"$conf"
check_normal_run "an ESC in a key" "$conf:1: unknown setting 'col\x1B[2Jour'; ignored"
unset XDG_CONFIG_DIRS

# No file at all is normal: no warning.
rm "$conf"
"$cli" --portal="$base" catalogue tv >"$work/out" 2>"$work/err" || true
[[ ! -s $work/err ]] || fail "a missing settings file gave: $(cat "$work/err")"
echo "settings file test passed"
