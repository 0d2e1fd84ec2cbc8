"""Two render "hosts" on this machine, for the farm test and the benchmark:
two sshd of their own on loopback ports (127.0.0.1 only), with a host key and
a login key made for them, reached through an ssh configuration of their own
(hosta, hostb; unreachable, a port that refuses). Each login runs in a home of its own under the hosts' folder,
so that what a host keeps is seen there and nothing of the real home is
touched. As root, sshd wants /run/sshd: it gets a tmpfs on /run in a mount
namespace of its own (where none can be made, the folder for the hosts'
time)."""

from __future__ import annotations

import os
import shutil
import socket
import subprocess
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import List, Optional

# What a login runs: the command asked for, in the host's own home.
ENTER = """#!/bin/bash
export HOME=%(root)s/home-$ZR_TEST_HOST
cd "$HOME" || exit 1
exec /bin/bash -c "$SSH_ORIGINAL_COMMAND"
"""


@dataclass
class Hosts:
    root: Path
    ssh: str  # the ssh command that reaches hosta and hostb (PARALLEL_SSH)
    procs: List[subprocess.Popen] = field(default_factory=list)
    closed: Optional[socket.socket] = None  # a loopback port bound and never listened on: "unreachable"
    made_run_sshd: bool = False
    problem: Optional[str] = None  # why they could not be started


def home(hosts: Hosts, host: str) -> Path:
    return hosts.root / ("home-" + host)


def _free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(root: Path) -> Hosts:
    """Starts hosta and hostb; Hosts.problem says why not, where they could
    not be started."""
    sshd = shutil.which("sshd") or "/usr/sbin/sshd"
    for key in ("host_key", "login_key"):
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "zelvorink-test", "-f", str(root / key)],
                       check=True)
    shutil.copy(str(root / "login_key.pub"), str(root / "authorized_keys"))
    (root / "authorized_keys").chmod(0o600)
    enter = root / "enter"
    enter.write_text(ENTER % {"root": root})
    enter.chmod(0o755)
    hosts = Hosts(root, "")
    namespace = os.getuid() == 0 and subprocess.call(["unshare", "-m", "true"], stderr=subprocess.DEVNULL) == 0
    if os.getuid() == 0 and not namespace and not os.path.isdir("/run/sshd"):
        os.mkdir("/run/sshd", 0o755)
        hosts.made_run_sshd = True
    ports = {}
    for host in ("a", "b"):
        home(hosts, host).mkdir()
        ports[host] = _free_port()
        conf = root / ("sshd_%s.conf" % host)
        conf.write_text("\n".join([
            "ListenAddress 127.0.0.1:%d" % ports[host], "HostKey %s" % (root / "host_key"),
            "AuthorizedKeysFile %s" % (root / "authorized_keys"), "PasswordAuthentication no",
            "KbdInteractiveAuthentication no", "PermitRootLogin prohibit-password", "UsePAM no", "StrictModes no",
            "AllowTcpForwarding no", "X11Forwarding no", "PidFile none", "MaxSessions 100",
            "MaxStartups 100:30:200", "SetEnv ZR_TEST_HOST=%s" % host, "ForceCommand %s" % enter, ""]))
        argv = [sshd, "-D", "-f", str(conf), "-E", str(root / ("sshd_%s.log" % host))]
        if namespace:
            argv = ["unshare", "-m", "sh", "-c", 'mount -t tmpfs -o size=1m zelvorink-test /run && '
                    'mkdir -m 755 /run/sshd && exec "$@"', "sh"] + argv
        hosts.procs.append(subprocess.Popen(argv))
    # "unreachable": a port of the hosts' own that refuses every connection
    # (bound, never listened on), whatever else listens on this machine
    hosts.closed = socket.socket()
    hosts.closed.bind(("127.0.0.1", 0))
    config = root / "ssh_config"
    config.write_text("Host hosta\n  Port %d\nHost hostb\n  Port %d\nHost unreachable\n  Port %d\n"
                      "Host *\n  HostName 127.0.0.1\n  User %s\n"
                      "  IdentityFile %s\n  IdentitiesOnly yes\n  BatchMode yes\n  StrictHostKeyChecking no\n"
                      "  UserKnownHostsFile /dev/null\n  LogLevel ERROR\n"
                      % (ports["a"], ports["b"], hosts.closed.getsockname()[1], os.environ.get("USER") or "root",
                         root / "login_key"))
    hosts.ssh = "ssh -F %s" % config
    for host in ("a", "b"):
        for _ in range(100):
            if subprocess.call(hosts.ssh.split() + ["host" + host, "true"], stderr=subprocess.DEVNULL) == 0:
                break
            time.sleep(0.1)
        else:
            log = root / ("sshd_%s.log" % host)
            hosts.problem = "cannot start two sshd on loopback ports here: %s" % (
                log.read_text()[-300:] if log.exists() else "no log")
            break
    return hosts


def stop(hosts: Hosts) -> None:
    if hosts.closed is not None:
        hosts.closed.close()
    for p in hosts.procs:
        p.terminate()
    for p in hosts.procs:
        p.wait(timeout=10)
    if hosts.made_run_sshd:
        os.rmdir("/run/sshd")


def kept(hosts: Hosts) -> List[str]:
    """Every file and folder in the hosts' homes."""
    return sorted(str(p) for host in ("a", "b") for p in home(hosts, host).rglob("*"))
