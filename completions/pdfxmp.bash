# bash completion for pdfxmp
_pdfxmp() {
    local cur prev words cword
    # "=" does not split a word here, so that --mode=<TAB> and --color=<TAB> complete values.
    _init_completion -n = || return

    local commands="show sync regen validate fix get set revert"
    local common="--json --json-lines --password= --password-file= --quiet --color= --help"
    local inputs="--recursive --all-files --files-from= --null --jobs= --timeout="
    local writing="--output= --output-dir= --in-place --backup --incremental --force --no-linearize"

    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        -o | --output | --password-file | --files-from)
            _filedir
            return
            ;;
        --output-dir)
            _filedir -d
            return
            ;;
        -j | --jobs | --timeout)
            # A number: no file names.
            return
            ;;
        --color)
            COMPREPLY=($(compgen -W "auto always never" -- "$cur"))
            return
            ;;
        --mode)
            COMPREPLY=($(compgen -W "1b 1a 2b 2a 2u 3b 3a 3u 4 4e 4f" -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == --mode=* ]]; then
        COMPREPLY=($(compgen -W "1b 1a 2b 2a 2u 3b 3a 3u 4 4e 4f" -- "${cur#--mode=}"))
        return
    fi
    if [[ $cur == --color=* ]]; then
        COMPREPLY=($(compgen -W "auto always never" -- "${cur#--color=}"))
        return
    fi

    local options=$common
    case ${words[1]} in
        show) options="$common $inputs --csv --all --raw" ;;
        sync) options="$common $inputs $writing --prefer-info --check --dry-run --replace-unreadable" ;;
        regen) options="$common $inputs $writing --remove-pdfa-label --prefer-info --replace-unreadable" ;;
        validate) options="$common $inputs --csv --mode=" ;;
        fix) options="$common $inputs $writing --mode= --replace-unreadable" ;;
        get) options="$common --csv" ;;
        revert) options="$common $inputs --output= --output-dir= --in-place --backup" ;;
        set) options="$common $writing --replace-unreadable" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir pdf
} && complete -F _pdfxmp pdfxmp
