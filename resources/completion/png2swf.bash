# bash completion for png2swf: options (read from png2swf --help, so that it knows every
# option of the installed version), PNG images as inputs, .swf files after -o.
_png2swf()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local IFS=$'\n'
    case $prev in
        -r | --rate) return ;;
        -o | --output) COMPREPLY=($(compgen -f -X '!*.[sS][wW][fF]' -- "$cur") $(compgen -d -- "$cur")); return ;;
        --files-from) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    if [[ $cur == -* ]]; then
        # The option column of the help: lines that start with a few spaces and a dash, up
        # to the two spaces before the description.
        local options
        options=$("${COMP_WORDS[0]}" --help 2>/dev/null | sed -n 's/^ \{2,6\}\(-[^ ].*\)$/\1/p' | sed 's/  .*//' |
            grep -oE -- '--?[A-Za-z0-9][-A-Za-z0-9]*')
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -X '!*.[pP][nN][gG]' -- "$cur") $(compgen -d -- "$cur"))
}
complete -o filenames -F _png2swf png2swf
