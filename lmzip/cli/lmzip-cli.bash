# bash completion for lmzip-cli: commands, each command's options and their values, archive names
# for the archive argument, and the archive's entry names (from `lmzip-cli list -q`) for the
# patterns of extract and delete.

shopt -s extglob  # the archive filter below; bash-completion sets it too

_lmzip_cli() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}

  # Options that take a value: their value is no positional word.
  local valued=" -d -o -P -O -R -x -n --threads --split --split-names --method --level --config --stub --caption --default-path
    --info-title --info-text --info-file --cmdline --overwrite "
  local command="" archive="" positional=0 i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $valued == *" $word "* ]]; then
      ((i++))
    elif [[ $word != -* ]]; then
      ((positional++))
      if ((positional == 1)); then command=$word; else [[ -z $archive ]] && archive=$word; fi
    fi
  done

  case $prev in
    -d | -R | --default-path) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    -o) mapfile -t COMPREPLY < <(compgen -W "always never newer older" -- "$cur"); return ;;
    --split-names) mapfile -t COMPREPLY < <(compgen -W "numbered info-zip" -- "$cur"); return ;;
    --method) mapfile -t COMPREPLY < <(compgen -W "deflate store zstd xz lzma bzip2" -- "$cur"); return ;;
    --overwrite) mapfile -t COMPREPLY < <(compgen -W "prompt always never" -- "$cur"); return ;;
    -O)
      mapfile -t COMPREPLY < <(compgen -W "CP437 CP850 CP852 CP866 Windows-1250 Windows-1251 Windows-1252 Shift_JIS
        GBK GB18030 Big5 EUC-KR" -- "$cur")
      return ;;
    --config | --stub | --info-file) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); compopt -o filenames 2>/dev/null; return ;;
    -P | -x | -n | --threads | --split | --caption | --info-title | --info-text | --cmdline) return ;;
  esac

  if [[ -z $command ]]; then
    mapfile -t COMPREPLY < <(compgen -W "list test extract add delete sfx --help --version" -- "$cur")
    return
  fi

  if [[ $cur == -* ]]; then
    local options
    case $command in
      list) options="-q -v -P -O" ;;
      test) options="-P -O" ;;
      extract) options="-d -j -o -p -P -O --threads" ;;
      add) options="-r -j -R -0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -u -f -D -y -e -P --aes -x -n --threads --split --split-names --method --level" ;;
      sfx) options="--config --stub --caption --default-path --info-title --info-text --info-file --cmdline
        --overwrite --auto-extract --user-can-choose-files --user-can-change-overwrite --user-can-disable-cmdline" ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$cur")
    return
  fi

  if [[ -z $archive ]]; then
    # The archive: zip files (and self-extractors, the last volume of a numbered set; an Info-ZIP
    # set ends in its .zip) and folders to walk into.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.@([zZ][iI][pP]|[eE][xX][eE]|[0-9][0-9][0-9])' -- "$cur")
    return
  fi

  case $command in
    add) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    extract | delete)
      local name quoted
      COMPREPLY=()
      while IFS= read -r name; do
        [[ $name == "$cur"* ]] || continue
        printf -v quoted '%q' "$name"
        COMPREPLY+=("$quoted")
      done < <(lmzip-cli list -q "${archive/#\~/$HOME}" 2>/dev/null)
      ;;
  esac
}
complete -F _lmzip_cli lmzip-cli
