# fish completion for yingzhou-cli

# The command words typed so far, options and their values left out.
function __yingzhou_cli_words
    set -l tokens (commandline -opc)
    set -e tokens[1]
    set -l skip 0
    set -l ended 0
    for token in $tokens
        if test $skip = 1
            set skip 0
        else if test $ended = 1
            echo $token
        else
            switch $token
                case --
                    set ended 1
                case --portal --search-host --notice --lines --proxy --ca-file --config
                    set skip 1
                case '-*'
                case '*'
                    echo $token
            end
        end
    end
end

# True when COUNT command words are typed (and the first is COMMAND, if given).
function __yingzhou_cli_at --argument-names count command
    set -l words (__yingzhou_cli_words)
    test (count $words) -eq $count; or return 1
    test -z "$command"; or test "$words[1]" = "$command"
end

complete -c yingzhou-cli -f
complete -c yingzhou-cli -s h -l help -d 'Print the help and exit'
complete -c yingzhou-cli -l version -d 'Print the version and exit'
complete -c yingzhou-cli -l json -d 'Print JSON Lines instead of TAB-separated text'
complete -c yingzhou-cli -l portal -x -d 'The portal base address'
complete -c yingzhou-cli -l search-host -x -d 'The search host'
complete -c yingzhou-cli -l notice -x -d 'The update notice page'
complete -c yingzhou-cli -l lines -x -d 'The host of all four play lines'
complete -c yingzhou-cli -l proxy -x -d 'The proxy of every request'
complete -c yingzhou-cli -l ca-file -r -F -d 'The certificates to trust'
complete -c yingzhou-cli -l config -r -F -d 'The settings file to read'

complete -c yingzhou-cli -n '__yingzhou_cli_at 0' -a catalogue -d 'The hot-TV, newest-movies or hot-variety list'
complete -c yingzhou-cli -n '__yingzhou_cli_at 0' -a search -d 'Search the portal for a title'
complete -c yingzhou-cli -n '__yingzhou_cli_at 0' -a details -d 'The cast and synopsis of a title'
complete -c yingzhou-cli -n '__yingzhou_cli_at 0' -a sites -d 'The source sites of a series'
complete -c yingzhou-cli -n '__yingzhou_cli_at 0' -a episodes -d 'The episodes of a series on one site'
complete -c yingzhou-cli -n '__yingzhou_cli_at 0' -a sources -d 'The sources of a movie'
complete -c yingzhou-cli -n '__yingzhou_cli_at 0' -a issues -d 'The issues of a variety show'
complete -c yingzhou-cli -n '__yingzhou_cli_at 0' -a play -d 'The play address of a page on a play line'
complete -c yingzhou-cli -n '__yingzhou_cli_at 0' -a check-update -d 'Compare the update notice with this version'
complete -c yingzhou-cli -n '__yingzhou_cli_at 0' -a check-portal -d 'Walk the portal with every reader'

complete -c yingzhou-cli -n '__yingzhou_cli_at 1 catalogue' -a 'tv movies variety'
complete -c yingzhou-cli -n '__yingzhou_cli_at 1 details' -a 'search tv movies variety'
complete -c yingzhou-cli -n '__yingzhou_cli_at 1 sites' -a 'tv search'
complete -c yingzhou-cli -n '__yingzhou_cli_at 1 episodes' -a 'search2 search4 tv'
complete -c yingzhou-cli -n '__yingzhou_cli_at 1 sources' -a 'movies search'
complete -c yingzhou-cli -n '__yingzhou_cli_at 1 issues' -a 'variety search'
complete -c yingzhou-cli -n '__yingzhou_cli_at 1 play' -a '默认 线路1 线路2 线路3' -d 'Play line'
