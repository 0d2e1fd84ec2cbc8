#!/bin/sh
# zelvorink-render's jobs on a Slurm cluster. zelvorink-render writes this
# file into the work folder it prepared on the shared file system and hands
# it to sbatch with the job's words as arguments (never as text of the
# script); no argument is ever run as a command but the renderer's name and,
# for the film job, zelvorink-render's own.
#
#   slurm_task.sh probe WORK        the first tiny job: does this node see WORK?
#   slurm_task.sh render WORK ROUND POVRAY OPTION...
#                                   an array task: renders the frames of the
#                                   list WORK/roundROUND/taskID, all at once
#   slurm_task.sh film COMMAND...   the film job: runs zelvorink-render
#
# A rendered frame N leaves in WORK/roundROUND/out its picture ANMN.png, its
# messages ANMN.log and, last (a rename, so that it is there whole), ANMN.status:
# "STATUS JOB_TASK NODE", POV-Ray's exit status and where it ran.
set -f
mode=$1
shift
case $mode in
probe)
    cd "$1" 2>/dev/null && [ -f probe ] || exit 1
    echo "${SLURMD_NODENAME:-?}" > probe.seen.tmp && mv probe.seen.tmp probe.seen
    exit 0
    ;;
film)
    exec "$@"
    ;;
render) ;;
*) exit 2 ;;
esac
work=$1
round=$2
pov=$3
shift 3
if ! cd "$work" 2>/dev/null; then
    echo "zelvorink-render: node ${SLURMD_NODENAME:-?} does not see the work folder $work" >&2
    exit 1
fi
case $round in '' | *[!0-9]*) exit 2 ;; esac
task=${SLURM_ARRAY_TASK_ID:-}
case $task in '' | *[!0-9]*) echo "zelvorink-render: not an array task" >&2; exit 2 ;; esac
list=round$round/task$task
out=round$round/out
where="${SLURM_ARRAY_JOB_ID:-?}_$task ${SLURMD_NODENAME:-?}"
if [ ! -f "$list" ]; then
    echo "zelvorink-render: no list of frames $work/$list" >&2
    exit 1
fi
while read -r n part k; do
    case $n in '' | *[!0-9]*) exit 2 ;; esac
    case $part in p | p*[!0-9]* | [!p]*) exit 2 ;; esac
    case $k in '' | *[!0-9]*) exit 2 ;; esac
    (
        cd "$part" || exit 1
        "$pov" "$@" "+IANM$k.DAT" +O- > "../$out/.ANM$n.png" 2> "../$out/.ANM$n.log"
        echo "$? $where" > "../$out/.ANM$n.status"
        mv "../$out/.ANM$n.png" "../$out/ANM$n.png"
        mv "../$out/.ANM$n.log" "../$out/ANM$n.log"
        mv "../$out/.ANM$n.status" "../$out/ANM$n.status"
    ) &
done < "$list"
wait
