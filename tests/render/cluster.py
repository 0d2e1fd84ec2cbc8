"""A single-node Slurm of the test's own, for the Slurm tests and the
benchmark: munged, slurmctld and slurmd (Debian's packages), run as root, with
a configuration, a state folder, a munge key and socket and logs all under
the cluster's folder, on free loopback ports and under a cluster name of its
own, so that two suites on one machine never meet. The clients (sbatch,
squeue, scancel) find it through SLURM_CONF. slurmd runs in a mount
namespace of its own in which the folder `hidden` is covered by an empty
tmpfs: a folder under it is one the node cannot see."""

from __future__ import annotations

import os
import secrets
import shutil
import socket
import subprocess
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional

DAEMONS = {"munged": "munge", "slurmctld": "slurmctld", "slurmd": "slurmd", "sbatch": "slurm-client",
           "squeue": "slurm-client", "scancel": "slurm-client", "sinfo": "slurm-client"}
PARTITION = "zrtest"
NODE = "zrnode"
CPUS = 4

CONF = """ClusterName=%(cluster)s
SlurmctldHost=%(host)s(127.0.0.1)
SlurmctldPort=%(ctld_port)d
SlurmdPort=%(d_port)d
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=%(root)s/munge/socket
CredType=cred/munge
StateSaveLocation=%(root)s/state
SlurmdSpoolDir=%(root)s/spool
SlurmctldPidFile=%(root)s/slurmctld.pid
SlurmdPidFile=%(root)s/slurmd.pid
SlurmctldLogFile=%(root)s/slurmctld.log
SlurmdLogFile=%(root)s/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
KillWait=2
MinJobAge=30
MessageTimeout=10
SlurmdParameters=config_overrides
NodeName=%(node)s NodeHostname=%(host)s NodeAddr=127.0.0.1 CPUs=%(cpus)d RealMemory=1000 State=UNKNOWN
PartitionName=%(partition)s Nodes=%(node)s Default=YES MaxTime=INFINITE State=UP
"""


@dataclass
class Cluster:
    root: Path
    env: Dict[str, str] = field(default_factory=dict)  # SLURM_CONF
    hidden: Optional[Path] = None  # a folder the node does not see
    procs: List[subprocess.Popen] = field(default_factory=list)
    problem: Optional[str] = None  # why it could not be started


def missing() -> Optional[str]:
    """Why the tests cannot have a Slurm here, or None."""
    if os.geteuid() != 0:
        return "a single-node Slurm of the test's own needs root (its daemons run as root)"
    for program, package in DAEMONS.items():
        if shutil.which(program, path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin") is None:
            return "%s is not installed (sudo apt-get install slurmctld slurmd slurm-client munge)" % program
    if subprocess.call(["unshare", "-m", "true"], stderr=subprocess.DEVNULL) != 0:
        return "cannot make a mount namespace here (unshare -m), which the node's slurmd runs in"
    return None


def _free_ports(count: int) -> List[int]:
    sockets = []
    try:
        for _ in range(count):
            s = socket.socket()
            s.bind(("127.0.0.1", 0))
            sockets.append(s)
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


def _sbin(name: str) -> str:
    return shutil.which(name, path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin") or name


def start(root: Path, cpus: int = CPUS) -> Cluster:
    """Starts the cluster; Cluster.problem says why not, where it could not
    be started."""
    cluster = Cluster(root)
    for name in ("munge", "state", "spool", "hidden"):
        (root / name).mkdir(mode=0o700)
    cluster.hidden = root / "hidden"
    key = root / "munge" / "key"
    key.write_bytes(secrets.token_bytes(1024))
    key.chmod(0o600)
    munged = [_sbin("munged"), "-F", "-f", "--socket=%s" % (root / "munge" / "socket"), "--key-file=%s" % key,
              "--log-file=%s" % (root / "munge" / "log"), "--pid-file=%s" % (root / "munge" / "pid"),
              "--seed-file=%s" % (root / "munge" / "seed")]
    cluster.procs.append(subprocess.Popen(munged, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=open(root / "munge" / "stderr", "wb")))
    ctld_port, d_port = _free_ports(2)
    conf = root / "slurm.conf"
    conf.write_text(CONF % {"cluster": "zr" + secrets.token_hex(4), "host": socket.gethostname().split(".")[0],
                            "ctld_port": ctld_port, "d_port": d_port, "root": root, "node": NODE,
                            "partition": PARTITION, "cpus": cpus})
    cluster.env = {"SLURM_CONF": str(conf)}
    env = dict(os.environ, SLURM_CONF=str(conf))
    for _ in range(100):
        if (root / "munge" / "socket").exists():
            break
        time.sleep(0.05)
    cluster.procs.append(subprocess.Popen([_sbin("slurmctld"), "-D", "-i", "-f", str(conf)], env=env,
                                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=open(root / "slurmctld.stderr", "wb")))
    slurmd = [_sbin("slurmd"), "-D", "-N", NODE, "-f", str(conf)]
    cluster.procs.append(subprocess.Popen(
        ["unshare", "-m", "sh", "-c", 'mount -t tmpfs -o size=1m,mode=700 zelvorink-test "$0" && exec "$@"',
         str(cluster.hidden)] + slurmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=open(root / "slurmd.stderr", "wb")))
    for _ in range(300):
        ran = subprocess.run(["sinfo", "-h", "-o", "%t", "-p", PARTITION], env=env, capture_output=True)
        if ran.returncode == 0 and ran.stdout.strip() in (b"idle", b"mix", b"alloc"):
            return cluster
        if any(p.poll() is not None for p in cluster.procs):
            break
        time.sleep(0.1)
    logs = []
    for name in ("munge/stderr", "munge/log", "slurmctld.stderr", "slurmctld.log", "slurmd.stderr", "slurmd.log"):
        path = root / name
        if path.exists() and path.stat().st_size:
            logs.append("%s: %s" % (name, path.read_text(errors="replace")[-300:]))
    cluster.problem = "cannot start a single-node Slurm here: %s" % ("; ".join(logs) or "no log")
    return cluster


def jobs(cluster: Cluster) -> List[str]:
    """squeue's lines for every job of the cluster: 'ID STATE NAME'."""
    ran = subprocess.run(["squeue", "-h", "-o", "%i %T %j"], env=dict(os.environ, **cluster.env),
                         capture_output=True, check=True)
    return ran.stdout.decode().splitlines()


def idle(cluster: Cluster, timeout: float = 60) -> bool:
    """Waits until the cluster runs no job."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if not jobs(cluster):
            return True
        time.sleep(0.2)
    return False


def stop(cluster: Cluster) -> None:
    """Stops the daemons (slurmd first) and removes the cluster's folder."""
    for p in reversed(cluster.procs):
        p.terminate()
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    shutil.rmtree(str(cluster.root), ignore_errors=True)
