"""The Slurm options of the command line (--slurm and those beside it),
taken out of the words before the rest is parsed, and checked.

Options for sbatch are passed through one word each (--sbatch
--partition=short), each handed to sbatch as one argument of its own; the
options zelvorink-render sets itself are refused, by any abbreviation that
sbatch would take for them."""

from __future__ import annotations

import re
from dataclasses import dataclass, field
from typing import List, Optional, Tuple

from .errors import UsageError

FLAGS = ("--slurm", "--submit")
VALUED = ("--sbatch", "--work", "--tasks-at-once", "--job-script", "--slurm-collect")
# sbatch's options that zelvorink-render sets, or that would change what its
# jobs are: refused in --sbatch.
OURS = ("--array", "--dependency", "--output", "--error", "--input", "--chdir", "--wrap", "--parsable", "--wait",
        "--kill-on-invalid-dep", "--test-only", "--job-name", "--hold", "--help", "--usage", "--version")
# sbatch's options that take no value (or one only after "="); every other
# one must have its value in the same word, so that none takes the next.
NO_VALUE = ("contiguous", "exclusive", "get-user-env", "ignore-pbs", "no-kill", "no-requeue", "overcommit",
            "oversubscribe", "quiet", "reboot", "requeue", "spread-job", "use-min-nodes", "verbose", "nice")
SBATCH_OPTION = re.compile(r"--([a-z][a-z0-9-]*)(=.*)?", re.S)
MAX_TASKS_AT_ONCE = 100000


@dataclass
class SlurmOptions:
    enabled: bool = False  # --slurm
    sbatch: List[str] = field(default_factory=list)  # one option of sbatch's a word
    at_once: Optional[int] = None  # --tasks-at-once: the array's %N
    work: Optional[str] = None  # --work DIR, else the -k folder
    submit: bool = False
    job_script: Optional[str] = None
    collect: Optional[str] = None  # the film job's: the work folder of the submitted jobs
    again: List[str] = field(default_factory=list)  # the words for the film job (all but --submit, --job-script)


def take(argv: List[str], value_options: Tuple[str, ...]) -> Tuple[List[str], SlurmOptions]:
    """The words without the Slurm options, and those options (not yet
    checked). value_options: the other options whose value is the next word."""
    rest: List[str] = []
    s = SlurmOptions()
    words = list(argv)
    while words:
        word = words.pop(0)
        if word == "--":
            rest.append(word)
            rest.extend(words)
            s.again.extend([word] + words)
            break
        if word in value_options:
            rest.append(word)
            s.again.append(word)
            if words:
                value = words.pop(0)
                rest.append(value)
                s.again.append(value)
            continue
        name, eq, value = word.partition("=")
        if word in FLAGS:
            if word == "--slurm":
                s.enabled = True
                s.again.append(word)
            else:
                s.submit = True
            continue
        if name not in VALUED:
            rest.append(word)
            s.again.append(word)
            continue
        if not eq:
            if not words:
                raise UsageError("option %s needs a value" % name)
            value = words.pop(0)
        if value == "":
            raise UsageError("option %s needs a value" % name)
        if name == "--job-script":
            s.job_script = value
            continue
        s.again += [name, value]
        if name == "--sbatch":
            s.sbatch.append(_sbatch_option(value))
        elif name == "--work":
            s.work = value
        elif name == "--slurm-collect":
            s.collect = value
        else:
            if not re.fullmatch(r"[1-9][0-9]{0,5}", value) or int(value) > MAX_TASKS_AT_ONCE:
                raise UsageError("--tasks-at-once '%s' is not a number from 1 to %d" % (value, MAX_TASKS_AT_ONCE))
            s.at_once = int(value)
    return rest, s


def _sbatch_option(value: str) -> str:
    m = SBATCH_OPTION.fullmatch(value)
    if not m:
        raise UsageError("--sbatch '%s' is not one of sbatch's long options as one word, e.g. "
                         "--sbatch --partition=short" % value)
    name = "--" + m.group(1)
    for ours in OURS:
        if ours.startswith(name):
            raise UsageError("--sbatch %s: zelvorink-render sets %s itself" % (value, ours))
    if m.group(2) is None and m.group(1) not in NO_VALUE:
        raise UsageError("--sbatch %s: give its value in the same word, %s=VALUE" % (value, value))
    return value


def check(s: SlurmOptions, keep: Optional[str], logins: Optional[str]) -> None:
    """The Slurm options together with the rest."""
    if not s.enabled:
        for given, what in ((s.sbatch, "--sbatch"), (s.at_once, "--tasks-at-once"), (s.work, "--work"),
                            (s.submit, "--submit"), (s.job_script, "--job-script"), (s.collect, "--slurm-collect")):
            if given:
                raise UsageError("%s is for --slurm, which renders through Slurm" % what)
        return
    if logins is not None:
        raise UsageError("--slurm and -S are two ways of rendering elsewhere; give one of them")
    if keep is None and s.work is None:
        raise UsageError("--slurm needs a folder on the file system the nodes share: -k DIR (which keeps the "
                         "pictures) or --work DIR")
    if s.submit and s.job_script is not None:
        raise UsageError("--submit submits the jobs, --job-script writes them for you to submit; give one of them")
    if s.collect is not None and (s.submit or s.job_script is not None):
        raise UsageError("--slurm-collect is the film job's own; it cannot go with --submit or --job-script")
