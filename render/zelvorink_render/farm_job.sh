#!/bin/sh
# zelvorink-render's job on a render machine, sent with the frames and
# removed with them: renders the frames named (PART/NUMBER), all at once, then
# writes for each a record "ZR KIND ITEM SIZE" followed by SIZE bytes: the
# machine's login and the renderer's version once, then each frame's status,
# messages and picture.
set -f
cd "$(dirname "$0")" || exit 97
pov=$1
shift
opts=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    opts="$opts $1"
    shift
done
shift
for item; do
    part=${item%%/*}
    k=${item#*/}
    case $part in p | p*[!0-9]* | [!p]*) exit 98 ;; esac
    case $k in '' | *[!0-9]*) exit 98 ;; esac
done
ps -o pgid= -p $$ > ".run.$$" 2>/dev/null
{ echo "$PARALLEL_SSHLOGIN"; "$pov" --version 2>&1 | grep -v 'configuration file'; } > ".version.$$" &
for item; do
    part=${item%%/*}
    k=${item#*/}
    : > "$part/ANM$k.status"
    # shellcheck disable=SC2086  # $opts: the render options, one word each
    (cd "$part" && { "$pov" $opts "+IANM$k.DAT" +O- > "ANM$k.png" 2> "ANM$k.log"; echo $? > "ANM$k.status"; }) &
done
wait
# The records: every size from one wc, every header a file of its own, one
# cat for all (a process or two for the job, not three for each file).
files=".version.$$"
for item; do
    part=${item%%/*}
    k=${item#*/}
    files="$files $part/ANM$k.status $part/ANM$k.log $part/ANM$k.png"
done
# shellcheck disable=SC2086  # $files: the job's own names, one word each
wc -c $files > ".sizes.$$" 2>/dev/null
n=0
parts=
while read -r size name; do
    case $name in
    .version.*) head="renderer -" ;;
    p*/ANM*.status | p*/ANM*.log | p*/ANM*.png)
        file=${name#*/ANM}
        kind=${file#*.}
        [ "$kind" = png ] && kind=picture
        head="$kind ${name%%/*}/${file%%.*}" ;;
    *) continue ;;
    esac
    # messages beyond 64 KiB: their first and last 32 KiB
    if [ "$kind" = log ] && [ "$size" -gt 65536 ]; then
        { head -c 32768 "$name"; printf '\n[... %d bytes of its messages left out ...]\n' $((size - 65536))
          tail -c 32768 "$name"; } > "$name.cut" && mv "$name.cut" "$name"
        size=$(wc -c < "$name" | tr -d ' ')
    fi
    n=$((n + 1))
    printf 'ZR %s %s\n' "$head" "$size" > ".head.$$.$n"
    parts="$parts .head.$$.$n $name"
done < ".sizes.$$"
# shellcheck disable=SC2086  # $parts: as $files
cat $parts
# shellcheck disable=SC2086  # $files: as above
rm -f $files .head.$$.* ".sizes.$$" ".run.$$"
