# bash completion for zelvorink, zelvorink-render and zelvorink-adapt: their
# options, and after each option or in each place the files of the kind it
# takes (folders too, to go into). Installed as
# share/bash-completion/completions/zelvorink, with zelvorink-render and
# zelvorink-adapt linked to it; it needs bash alone, not bash-completion.

# _zelvorink_files WORD KIND...: the folders and the files of one of the
# KINDs (name endings, in any case) that WORD begins.
_zelvorink_files() {
  local word=$1 path kind
  shift
  COMPREPLY=()
  while IFS= read -r path; do
    if [[ -d $path ]]; then
      COMPREPLY+=("$path")
      continue
    fi
    for kind in "$@"; do
      if [[ ${path,,} == *."$kind" ]]; then
        COMPREPLY+=("$path")
        break
      fi
    done
  done < <(compgen -f -- "$word")
}

# _zelvorink_words WORD CHOICE...: the CHOICEs that WORD begins.
_zelvorink_words() {
  local word=$1
  shift
  mapfile -t COMPREPLY < <(compgen -W "$*" -- "$word")
}

# zelvorink DESCRIPTION, or one of its two options.
_zelvorink() {
  local word=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  ((COMP_CWORD == 1)) || return 0
  if [[ $word == -* ]]; then
    _zelvorink_words "$word" --help --version
  else
    _zelvorink_files "$word" dat anm
  fi
}

# zelvorink-render [options] DESCRIPTION...
_zelvorink_render() {
  local word=${COMP_WORDS[COMP_CWORD]} before=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  case $before in
    -o) _zelvorink_files "$word" gif mp4 webp apng; return 0 ;;
    --sheet) _zelvorink_files "$word" png; return 0 ;;
    -k | -L | --work) mapfile -t COMPREPLY < <(compgen -d -- "$word"); return 0 ;;
    --job-script) mapfile -t COMPREPLY < <(compgen -f -- "$word"); return 0 ;;
    -s | -j | -r | -S | --loop | --sbatch | --tasks-at-once) return 0 ;;   # a size, a number, machines, options
  esac
  if [[ $word == -* ]]; then
    _zelvorink_words "$word" -s -j -r -o -k --resume -S --mixed-renderers -L --sheet --preview --no-adapt --loop \
      --slurm --sbatch --tasks-at-once --work --submit --job-script \
      -h --help --version
  else
    _zelvorink_files "$word" dat anm
  fi
}

# zelvorink-adapt [-L DIR]... [--inputs LIST] [--report FILE] [--template] OUTDIR FILE...
_zelvorink_adapt() {
  local word=${COMP_WORDS[COMP_CWORD]} before=${COMP_WORDS[COMP_CWORD - 1]} i places=0
  COMPREPLY=()
  if [[ $before == -L ]]; then
    mapfile -t COMPREPLY < <(compgen -d -- "$word")
    return 0
  fi
  if [[ $before == --inputs || $before == --report ]]; then
    mapfile -t COMPREPLY < <(compgen -f -- "$word")
    return 0
  fi
  if [[ $word == -* ]]; then
    _zelvorink_words "$word" -L --inputs --report --template -h --help --version
    return 0
  fi
  # The output folder comes first of the words that are no option.
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -L || ${COMP_WORDS[i]} == --inputs || ${COMP_WORDS[i]} == --report ]]; then
      ((i++))
    elif [[ ${COMP_WORDS[i]} != -* ]]; then
      ((places++))
    fi
  done
  if ((places == 0)); then
    mapfile -t COMPREPLY < <(compgen -d -- "$word")
  else
    _zelvorink_files "$word" pov inc dat
  fi
}

complete -o filenames -F _zelvorink zelvorink
complete -o filenames -F _zelvorink_render zelvorink-render
complete -o filenames -F _zelvorink_adapt zelvorink-adapt
