"""--slurm --submit and --job-script: the render job and a film job that
waits for it (--dependency=afterok, its tasks ending well whatever their
frames did), submitted here and left to run, or written as sbatch commands
into a script for the user to submit. The film job runs zelvorink-render
itself with --slurm-collect (slurm.py)."""

from __future__ import annotations

import os
import shlex
import sys
from typing import List, Optional

from . import folders, processes, slurm
from .errors import Failure, Status, say
from .frames import FolderOf, Frame
from .slurm import Slurm


def film_log(state: Slurm) -> str:
    return os.path.join(state.base.path, "zelvorink-render-film-%j.out")


def _film_options(state: Slurm, after: Optional[str]) -> List[str]:
    options = ["--job-name=zelvorink-render-film", "--output=%s" % film_log(state), "--chdir=%s" % os.getcwd()]
    if after is not None:
        options += ["--dependency=afterok:%s" % after, "--kill-on-invalid-dep=yes"]
    return options


def _film_words(state: Slurm, command: str) -> List[str]:
    return ["film", command, "--slurm-collect", state.work] + state.options.again


def submit(state: Slurm, todo: List[Frame], folder_of: FolderOf, command: str, out: str) -> None:
    """--submit: the array job and the film job that waits for it; their
    ids on standard output. --job-script FILE: the same sbatch commands,
    written to FILE."""
    if state.options.job_script is not None:
        _job_script(state, todo, folder_of, command, out)
    else:
        job = None
        if todo:
            _, job = slurm.submit_round(state, todo, folder_of)
        try:
            film = slurm.sbatch_job(state, _film_options(state, job), _film_words(state, command), "the film job")
        except Failure:
            if job is not None:
                processes.run([state.scancel, job], env=state.env, cleanup=True)
            raise
        say("job %s makes %s once %s; its messages go to %s" % (
            film, out, "job %s has rendered the frames" % job if job else "it runs",
            film_log(state).replace("%j", film)))
        sys.stdout.write("%s\n" % " ".join(j for j in (job, film) if j))
        sys.stdout.flush()
    state.handed_over = True
    processes.tell("kept", state.work)
    if state.plan is not None:
        processes.tell("farm done", state.plan)


def _job_script(state: Slurm, todo: List[Frame], folder_of: FolderOf, command: str, out: str) -> None:
    path = folders.absolute(state.options.job_script or "")
    script = os.path.join(state.work, "slurm_task.sh")
    base = [state.sbatch, "--parsable"]
    lines = ["#!/bin/sh",
             "# shellcheck disable=SC2016  # (every word is quoted to stand as it is)",
             "# The Slurm jobs of zelvorink-render for %s, written by zelvorink-render;" % out.replace("\n", "?"),
             "# run it (sh FILE) to submit them: it prints the jobs' ids.", "set -e"]
    film_after = None
    if todo:
        number, count, _ = slurm.write_round(state, todo, folder_of)
        array = base + slurm.array_options(state, number, count) + state.options.sbatch + [script] + \
            slurm.render_words(state, number)
        lines.append("frames=$(%s)" % " ".join(shlex.quote(w) for w in array))
        lines.append('frames=${frames%%;*}')
        film_after = "$frames"
    film = base + ["--job-name=zelvorink-render-film", "--output=%s" % film_log(state), "--chdir=%s" % os.getcwd()]
    quoted = " ".join(shlex.quote(w) for w in film)
    if film_after is not None:
        quoted += ' --dependency=afterok:"$frames" --kill-on-invalid-dep=yes'
    quoted += " " + " ".join(shlex.quote(w) for w in state.options.sbatch + [script] + _film_words(state, command))
    lines.append("film=$(%s)" % quoted)
    lines.append('echo %s"${film%%;*}"' % ('"$frames" ' if film_after else ""))
    folder, temp, fd = folders.reserve(path, "job script")
    try:
        folders.write_all(fd, ("\n".join(lines) + "\n").encode())
        os.fchmod(fd, 0o700 & ~folders.umask() | 0o100)
        os.close(fd)
        fd = -1
        folders.put_in_place(folder, temp, os.path.basename(path))
    except OSError as e:
        if fd >= 0:
            os.close(fd)
        folders.discard(folder, temp)
        raise folders.write_failure(e, folder.path, os.path.basename(path), Status.CANT_CREATE)
    finally:
        folders.close(folder)
    say("the jobs are in %s: submit them with sh %s" % (path, shlex.quote(path)))
