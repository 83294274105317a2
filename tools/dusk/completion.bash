# bash completion for the dusk command: subcommands, their options, and
# files or folders where an operand or option takes one.
_dusk() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="variants convert info pack list extract scramble restore"
  local sub="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) sub=${COMP_WORDS[i]}; break ;;
    esac
  done
  if [[ -z $sub ]]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  local options="--help"
  [[ $prev == --picture-limit ]] && return
  if [[ $prev == --plugins ]]; then
    COMPREPLY=($(compgen -d -- "$cur"))
    return
  fi
  case $sub in
    variants)
      case $prev in
        -o|--output) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --list|--sheet) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --recipe) COMPREPLY=($(compgen -f -X '!*.toml' -- "$cur") $(compgen -d -- "$cur")); return 0 ;;
        # The processors this shell may use, and the bound of -j: 4 a processor, at least 16.
        -j|--jobs)
          local cpus
          cpus=$(nproc 2>/dev/null || echo 1)
          COMPREPLY=($(compgen -W "$cpus $((cpus * 4 > 16 ? cpus * 4 : 16))" -- "$cur"))
          return ;;
        --shard|--canvas|--variant|--png-level|--webp-quality|--suffix-template|--sheet-height) return ;;
        --place) COMPREPLY=($(compgen -W "top-left center" -- "$cur")); return ;;
        --format) COMPREPLY=($(compgen -W "bmp png kbi webp" -- "$cur")); return ;;
      esac
      options+=" --list -o --output --keep-folders -j --jobs --shard --lines -0 --null"
      options+=" --black-for-failures --no-clobber -q --quiet -v --verbose --recipe"
      options+=" --canvas --place --variant --format --png-level --webp-quality --suffix-template --ascii-names"
      options+=" --sheet --sheet-height --picture-limit --plugins" ;;
    convert) options+=" --compress --lossless --quality -f --force --picture-limit --plugins" ;;
    info) options+=" --json --kinds --picture-limit --plugins" ;;
    pack) options+=" -x --extended" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  elif [[ $sub == pack ]]; then
    COMPREPLY=($(compgen -d -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _dusk dusk
