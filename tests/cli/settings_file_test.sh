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

# No file at all is normal: no warning.
rm "$conf"
"$cli" --portal="$base" catalogue tv >"$work/out" 2>"$work/err" || true
[[ ! -s $work/err ]] || fail "a missing settings file gave: $(cat "$work/err")"
echo "settings file test passed"
