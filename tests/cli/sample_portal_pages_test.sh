#!/usr/bin/env bash
# The sample portal finds its pages without --pages: run from the build folder
# it serves the pages linked beside it; alone in a folder it says so and stops.
#   sample_portal_pages_test.sh YINGZHOU_CLI SAMPLE_PORTAL
set -euo pipefail
cli=$1 portal=$2
work=$(mktemp -d)
portal_pid=""
trap '[[ -n $portal_pid ]] && kill $portal_pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$portal" --port 0 >"$work/port" 2>"$work/err" &
portal_pid=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
[[ -s $work/port ]] || fail "no port from the build folder's sample portal: $(cat "$work/err")"
rows=$("$cli" --portal "http://127.0.0.1:$(head -n1 "$work/port")" catalogue tv) || fail "catalogue tv exited $?"
[[ $(wc -l <<<"$rows") -eq 30 ]] || fail "expected 30 rows from the linked pages, got: $rows"

mkdir "$work/alone"
cp "$portal" "$work/alone/"
status=0
"$work/alone/$(basename "$portal")" --port 0 >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 1 ]] || fail "without pages: exit $status, expected 1"
[[ ! -s $work/out ]] || fail "without pages it printed: $(cat "$work/out")"
[[ $(cat "$work/err") == "sample-portal: no sample pages found; name them with --pages DIR" ]] ||
  fail "without pages it said: $(cat "$work/err")"
echo "sample portal pages: ok"
