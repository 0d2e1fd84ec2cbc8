#!/usr/bin/env bash
# zelvorink-render -S on a render farm of two "hosts": two sshd of the
# test's own on loopback ports (127.0.0.1 only), with a host key and a login
# key made for the test and reached through an ssh configuration of the
# test's own (PARALLEL_SSH). Host A fails every frame it is given, so each
# of those is tried again on host B. The pictures must be those of a local
# render, and the hosts must keep nothing.
#
# usage: farm_test.sh RENDER_BESIDE_PROGRAM
# Exits 77 (reported as skipped) when sshd, ssh, rsync, POV-Ray or GNU
# parallel is missing or sshd cannot be started here (as root it runs in a
# mount namespace of its own where unshare can make one).
set -uo pipefail

render=$(readlink -f "$1")
sshd=$(command -v sshd || echo /usr/sbin/sshd)
# shellcheck source=need.sh
source "$(dirname "$0")/need.sh"
need_tools "openssh-server openssh-client rsync povray parallel imagemagick" "$sshd" ssh ssh-keygen rsync povray parallel compare

tmp=$(mktemp -d)
sshd_pids=()
stop() {
    local host
    for host in hosta hostb; do
        [[ ! -f $tmp/ssh_config.all ]] || ssh -F "$tmp/ssh_config.all" -O exit "$host" 2>/dev/null
    done
    [[ ${#sshd_pids[@]} -eq 0 ]] || kill "${sshd_pids[@]}" 2>/dev/null
    wait 2>/dev/null
    [[ -z ${made_run_sshd:-} ]] || rmdir /run/sshd
    rm -rf -- "$tmp"
}
trap stop EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

ssh-keygen -q -t ed25519 -N '' -C zelvorink-test-host -f "$tmp/host_key"
ssh-keygen -q -t ed25519 -N '' -C zelvorink-test-login -f "$tmp/login_key"
cp "$tmp/login_key.pub" "$tmp/authorized_keys"
chmod 600 "$tmp/authorized_keys"

# start_sshd PORT: an sshd for this test on 127.0.0.1:PORT.
start_sshd() {
    cat >"$tmp/sshd_$1.conf" <<EOF
ListenAddress 127.0.0.1:$1
HostKey $tmp/host_key
AuthorizedKeysFile $tmp/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
AllowTcpForwarding no
X11Forwarding no
PidFile none
EOF
    if [[ $(id -u) -eq 0 ]] && unshare -m true 2>/dev/null; then
        # root's sshd wants /run/sshd: a tmpfs on /run, seen by it alone
        unshare -m sh -c 'mount -t tmpfs -o size=1m zelvorink-test /run && mkdir -m 755 /run/sshd &&
            exec "$0" -D -f "$1" -E "$2"' "$sshd" "$tmp/sshd_$1.conf" "$tmp/sshd_$1.log" &
    else
        # where no mount namespace can be made (a container), root's sshd
        # gets the folder it wants, removed again at the end if it was made
        if [[ $(id -u) -eq 0 && ! -d /run/sshd ]]; then
            mkdir -m 755 /run/sshd && made_run_sshd=yes
        fi
        "$sshd" -D -f "$tmp/sshd_$1.conf" -E "$tmp/sshd_$1.log" &
    fi
    sshd_pids+=($!)
}

cat >"$tmp/ssh_config" <<EOF
Host *
  HostName 127.0.0.1
  User $(id -un)
  IdentityFile $tmp/login_key
  IdentitiesOnly yes
  BatchMode yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
  ControlMaster auto
  ControlPath $tmp/control-%p
  ControlPersist 30
EOF
ports=()
for ((try = 0; try < 5 && ${#ports[@]} < 2; try++)); do
    port=$((20000 + (RANDOM % 20000)))
    start_sshd "$port"
    for ((i = 0; i < 50; i++)); do
        if ssh -F "$tmp/ssh_config" -p "$port" -o ControlMaster=no host true 2>/dev/null; then
            ports+=("$port")
            break
        fi
        kill -0 "${sshd_pids[-1]}" 2>/dev/null || break
        sleep 0.1
    done
done
if [[ ${#ports[@]} -lt 2 ]]; then
    echo "SKIPPED: cannot start two sshd on loopback ports here: $(cat "$tmp"/sshd_*.log 2>/dev/null | tail -n 3)"
    exit 77
fi
printf 'Host hosta\n  Port %s\nHost hostb\n  Port %s\n' "${ports[@]}" | cat - "$tmp/ssh_config" >"$tmp/ssh_config.all"
export PARALLEL_SSH="ssh -F $tmp/ssh_config.all"

# The POV-Ray of the hosts: on host A it fails; every call is recorded
# with the host's port.
cat >"$tmp/farm-povray" <<EOF
#!/usr/bin/env bash
port=\${SSH_CONNECTION##* }
for a; do case \$a in +I*) in=\${a#+I} ;; esac; done
echo "\$port \$in" >>"$tmp/calls"
[[ \$port != ${ports[0]} ]] || { echo "host A fails"; exit 1; }
exec povray "\$@"
EOF
chmod +x "$tmp/farm-povray"

cat >"$tmp/farm.dat" <<'EOF'
ANIMATION
COUNTS 5
ball = MOVE <-2 1 0> <2 1 0>
END_ANIMATION
camera { location <0 2 -6> look_at <0 1 0> }
light_source { <-4 9 -8> color red 1 green 1 blue 1 }
object { sphere { #ball 0.8 } texture { color red 1 green 0.7 blue 0.2 } }
EOF
mkdir "$tmp/user" "$tmp/home"
cd "$tmp/user" || exit 1
remote_home=$(ssh -F "$tmp/ssh_config.all" hosta 'echo $HOME')
touch "$tmp/marker"

SECONDS=0
status=0
env HOME="$tmp/home" POVRAY="$tmp/farm-povray" "$render" -s 32x24 -S 1/hosta,1/hostb -k farm \
    -o farm.gif "$tmp/farm.dat" >"$tmp/farm.out" 2>"$tmp/farm.err" || status=$?
[[ $status -eq 0 ]] || { fail "the farm render: status $status"; sed 's/^/    /' "$tmp/farm.err" >&2; }
grep -q "^zelvorink-render: rendering 6 frames at 32x24, 6 at a time on 1/hosta,1/hostb$" "$tmp/farm.err" ||
    fail "no line saying where it renders"
echo "the farm render took $SECONDS s"
on_a=$(grep -c "^${ports[0]} " "$tmp/calls")
on_b=$(grep -c "^${ports[1]} " "$tmp/calls")
echo "calls: $on_a on host A (all failed), $on_b on host B"
[[ $on_a -ge 1 ]] || fail "host A was given no frame"
[[ $on_b -eq 6 ]] || fail "host B rendered $on_b frames, not all 6"
for ((k = 0; k < 6; k++)); do
    grep -q "^${ports[1]} ANM$k.DAT$" "$tmp/calls" || fail "frame $k not rendered on host B"
done

status=0
"$render" -s 32x24 -k local -o local.gif "$tmp/farm.dat" >/dev/null 2>"$tmp/local.err" || status=$?
[[ $status -eq 0 ]] || { fail "the local render: status $status"; cat "$tmp/local.err" >&2; }
for ((k = 0; k < 6; k++)); do
    diff=$(compare -metric AE "farm/ANM$k.png" "local/ANM$k.png" null: 2>&1)
    [[ $diff == 0 ]] || fail "frame $k: the farm's picture differs from the local one ($diff)"
done
[[ $(identify -ping farm.gif | wc -l) -eq 6 ]] || fail "farm.gif has not 6 frames"

# What the hosts keep: frame files, pictures, GNU parallel's work folders.
left=$(find "$remote_home" -maxdepth 4 -xdev -newer "$tmp/marker" \( -name 'ANM*' -o -name '*.DAT' \
    -o -name '*.png' -o -path "$remote_home/.parallel/tmp/*" \) 2>/dev/null)
[[ -z $left ]] || fail "left on the hosts: $left"

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "PASS"
