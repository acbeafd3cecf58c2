# bash completion for yingzhou-cli                         -*- shell-script -*-

_yingzhou_cli() {
    # The line is split on blanks here, not on COMP_WORDBREAKS: an address
    # such as http://host:8080 stays one word.
    local line=${COMP_LINE:0:COMP_POINT}
    local -a typed
    read -ra typed <<<"$line"
    local cur=""
    if [[ $line != *[[:space:]] && ${#typed[@]} -gt 0 ]]; then
        cur=${typed[${#typed[@]}-1]}
        unset 'typed[${#typed[@]}-1]'
    fi

    local -a args=()
    local i word ended=0 value=0
    for ((i = 1; i < ${#typed[@]}; i++)); do
        word=${typed[i]}
        if ((value)); then
            value=0
        elif ((ended)); then
            args+=("$word")
        else
            case $word in
                --) ended=1 ;;
                --portal | --search-host | --notice | --lines | --proxy | --ca-file | --config) value=1 ;;
                -*) ;;
                *) args+=("$word") ;;
            esac
        fi
    done

    COMPREPLY=()
    # An address is the user's to type; a file is completed as a file.
    if ((value)); then
        case ${typed[${#typed[@]}-1]} in
            --ca-file | --config) COMPREPLY=($(compgen -f -- "$cur")) ;;
        esac
        return
    fi
    if ((!ended)) && [[ $cur == -* ]]; then
        [[ $cur == *=* ]] && return
        COMPREPLY=($(compgen -W "--portal --search-host --notice --lines --proxy --ca-file --config --json --version --help -h --" -- "$cur"))
        return
    fi

    local candidates=""
    if ((${#args[@]} == 0)); then
        candidates="catalogue search details sites episodes sources issues play check-update check-portal"
    elif ((${#args[@]} == 1)); then
        case ${args[0]} in
            catalogue) candidates="tv movies variety" ;;
            details) candidates="search tv movies variety" ;;
            sites) candidates="tv search" ;;
            episodes) candidates="search2 search4 tv" ;;
            sources) candidates="movies search" ;;
            issues) candidates="variety search" ;;
            play) candidates="默认 线路1 线路2 线路3" ;;
        esac
    fi
    COMPREPLY=($(compgen -W "$candidates" -- "$cur"))
}

complete -F _yingzhou_cli yingzhou-cli
