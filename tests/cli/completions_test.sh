#!/usr/bin/env bash
# The shell completions parse in their shells and offer every command, variant
# and option that `yingzhou-cli --help` lists.
# Usage: completions_test.sh YINGZHOU_CLI COMPLETIONS_DIR
set -uo pipefail
cli=$1
dir=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for shell_file in "bash:yingzhou-cli.bash" "zsh:_yingzhou-cli" "fish:yingzhou-cli.fish"; do
  shell=${shell_file%%:*}
  file=$dir/${shell_file#*:}
  if ! command -v "$shell" >/dev/null; then
    fail "$shell is not installed (scripts/install-deps installs it)"
  elif ! "$shell" -n "$file"; then
    fail "$shell -n $file"
  fi
done

help=$("$cli" --help) || fail "--help"
# "  name [variant] PARAM..." lines of the Commands section; a variant is lower case.
commands=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | awk 'NF && $1 != "Commands:" {print $1}' | sort -u)
pairs=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | awk 'NF >= 2 && $2 ~ /^[a-z][a-z0-9]*$/ {print $1 " " $2}')
options=$(sed -n '/^Options/,/^Without/p' <<<"$help" | grep -oE '^  --[a-z-]+' | tr -d ' ')
valued=$(sed -n '/^Options/,/^Without/p' <<<"$help" | grep -oE '^  --[a-z-]+ [A-Z]' | awk '{print $1}')
[[ -n $commands && -n $pairs && -n $options ]] || fail "no commands, variants or options found in --help"

# Every line asked about, then one run of each shell answers them all as
# "LINE|CANDIDATE" lines (cursor at the end of LINE).
queries=("yingzhou-cli " "yingzhou-cli --" "yingzhou-cli play " "yingzhou-cli --portal " "yingzhou-cli search foo ")
while read -r name variant; do
  queries+=("yingzhou-cli $name " "yingzhou-cli --portal http://127.0.0.1:8080 --json $name ")
done <<<"$pairs"
for o in $valued; do queries+=("yingzhou-cli $o http://127.0.0.1:8080 catalogue "); done
bash_answers() {
  printf '%s\n' "${queries[@]}" | bash -c 'source "$1"
    while IFS= read -r l; do
      COMP_LINE=$l COMP_POINT=${#l} _yingzhou_cli
      for c in "${COMPREPLY[@]}"; do printf "%s|%s\n" "$l" "$c"; done
    done' _ "$dir/yingzhou-cli.bash"
}
fish_answers() {
  printf '%s\n' "${queries[@]}" | fish -c 'source $argv[1]
    while read -l l
      for c in (complete -C "$l")
        printf "%s|%s\n" "$l" (string split \t -- $c)[1]
      end
    end' "$dir/yingzhou-cli.fish"
}
offers() {  # answers line: the candidates for that line
  grep -F -- "$2|" <<<"$1" | while IFS= read -r a; do [[ ${a%%|*} == "$2" ]] && echo "${a#*|}"; done
}
expect_offer() {  # shell answers line word
  offers "$2" "$3" | grep -xF -- "$4" >/dev/null || fail "$1 does not offer '$4' after '$3'"
}

for shell in bash fish; do
  command -v "$shell" >/dev/null || continue
  answers=$("${shell}_answers")
  for c in $commands; do expect_offer "$shell" "$answers" "yingzhou-cli " "$c"; done
  while read -r name variant; do
    expect_offer "$shell" "$answers" "yingzhou-cli $name " "$variant"
    # Options and their values before the command do not count as its words.
    expect_offer "$shell" "$answers" "yingzhou-cli --portal http://127.0.0.1:8080 --json $name " "$variant"
  done <<<"$pairs"
  for o in $options; do expect_offer "$shell" "$answers" "yingzhou-cli --" "$o"; done
  # An option's value is not taken for the command.
  for o in $valued; do expect_offer "$shell" "$answers" "yingzhou-cli $o http://127.0.0.1:8080 catalogue " tv; done
  for line in 默认 线路1 线路2 线路3; do expect_offer "$shell" "$answers" "yingzhou-cli play " "$line"; done
  [[ -z $(offers "$answers" "yingzhou-cli --portal ") ]] || fail "$shell offers words for an address"
  [[ -z $(offers "$answers" "yingzhou-cli search foo ") ]] || fail "$shell offers words after a title"
done

# zsh: the same words stand in its tables.
zfile=$dir/_yingzhou-cli
for c in $commands; do grep -q "'$c:" "$zfile" || fail "zsh lacks command $c"; done
while read -r name variant; do
  grep -qE "^ *$name\) variants=\(.*\b$variant\b" "$zfile" || fail "zsh lacks $name $variant"
done <<<"$pairs"
for o in $options; do grep -qE -- "'(\(- \*\))?\{?[-,a-z]*$o[=\[]" "$zfile" || grep -qF -- ",$o}" "$zfile" || fail "zsh lacks $o"; done

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "completions ok"
