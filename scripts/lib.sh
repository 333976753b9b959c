# lib.sh: what the scripts share: the user's cache folder, the compiler cache, the machine's own Debian archive.
# SPDX-FileCopyrightText: 2026 Zorvane
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced, never run.

# The invoking user's cache folder, also when a script runs under sudo: what it makes there stays theirs.
games_cache() {
  local home=$HOME
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
  fi
  echo "${XDG_CACHE_HOME:-$home/.cache}/zorvane-games"
}

# mkdir -p, and every folder it makes owned by the user who invoked sudo when run under it.
games_mkdir() {
  local d p made
  for d; do
    made=()
    p=$d
    while [ ! -e "$p" ]; do made=("$p" "${made[@]}"); p=$(dirname "$p"); done
    mkdir -p "$d"
    if [ ${#made[@]} -gt 0 ] && [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_UID:-}" ] && [ "$SUDO_UID" != 0 ]; then
      chown "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "${made[@]}"
    fi
  done
}

# The compiler cache for every build: kept in the user's cache folder, and keyed by paths relative to the
# source tree, so that a fresh clone in another folder finds what an earlier clone compiled.
# Sets ccache_cmake to the CMake options that put it in front of the compilers (empty without ccache).
games_ccache() {
  ccache_cmake=()
  command -v ccache >/dev/null || return 0
  export CCACHE_DIR=${CCACHE_DIR:-$(games_cache)/ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd -P)}
  export CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  # rcc stamps each resource with its file's time, new in every clone; the last commit's time instead.
  [ -n "${SOURCE_DATE_EPOCH:-}" ] || SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || SOURCE_DATE_EPOCH=0
  export SOURCE_DATE_EPOCH
  games_mkdir "$CCACHE_DIR"
  ccache_cmake=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
}

# The Debian archive this machine's apt uses (its own mirror or cache included), as URI and suite:
# "URI SUITE" per line for the suites the host's packages come from (security updates included).
debian_sources() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 'Origin: Debian' | sort -u
}

# The main archive's URI alone (not the security one), for debootstrap.
debian_archive() {
  apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 'Origin: Debian' 'Label: Debian' | sort -u | head -1
}

# apt's proxy, if the machine's apt configuration sets one, for tools that fetch without apt (debootstrap).
debian_proxy_env() {
  local proxy
  proxy=$(apt-config shell p Acquire::http::Proxy | sed -n "s/^p='\(.*\)'$/\1/p")
  if [ -n "$proxy" ] && [ "$proxy" != DIRECT ] && [ -z "${http_proxy:-}" ]; then
    export http_proxy=$proxy
  fi
}

# Mounts what a command run in Debian root $1 needs (proc, sys, dev, a private shm, run and tmp) and gives the
# root what a booted system has and a bare root lacks (name resolution, its own host name, a machine id for
# D-Bus). Every mount is listed in the array `mounted`, innermost last; `unmount_root` undoes them.
mount_root() {
  local root=$1 target mount_args
  mounted=()
  for mount_args in "/proc -t proc proc" "/sys -t sysfs sysfs" "/dev --bind /dev" "/dev/pts --bind /dev/pts" \
              "/dev/shm -t tmpfs -o mode=1777,nosuid,nodev shm" "/run -t tmpfs -o mode=755,nosuid,nodev run" \
              "/tmp -t tmpfs -o mode=1777,nosuid,nodev tmp"; do
    set -- $mount_args
    target=$root$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
  done
  # What systemd-tmpfiles makes at a boot: GNOME Shell 48 starts its Xwayland only where the folder of X11
  # sockets is there already.
  install -d -m 1777 "$root/tmp/.X11-unix"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  grep -q "$(hostname)" "$root/etc/hosts" 2>/dev/null || printf '127.0.1.1\t%s\n' "$(hostname)" >>"$root/etc/hosts"
  [ -s "$root/etc/machine-id" ] || tr -d - </proc/sys/kernel/random/uuid >"$root/etc/machine-id"
}
unmount_root() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}

# debian_root_tarball VARIANT FILE SUITE PACKAGE...: prints FILE, a tarball (compressed as its name says) of a
# root of SUITE made by mmdebstrap's VARIANT from this machine's apt sources, with PACKAGE... installed and the
# package lists kept, so that sbuild, autopkgtest and piuparts find them without updating. Made again when the
# packages or the sources change, or after a week (security updates).
debian_root_tarball() {
  local variant=$1 file=$2 suite=$3 key mirrors
  shift 3
  mapfile -t mirrors < <(debian_sources | awk '{ print "deb " $1 " " $2 " main" }')
  key=$(printf '%s\n' "$suite" "$variant" "$@" "${mirrors[@]}" | sha256sum | cut -c1-16)
  if [ ! -f "$file" ] || [ "$(cat "$file.key" 2>/dev/null)" != "$key" ] || [ -n "$(find "$file" -mtime +7)" ]; then
    echo "== making the $suite root $file" >&2
    debian_proxy_env
    rm -f "$file" "$file.key"
    local new=${file%.tar*}.new.tar${file##*.tar} include=()
    [ $# -eq 0 ] || include=(--include="$(IFS=,; echo "$*")")
    mmdebstrap --quiet --variant="$variant" --skip=cleanup/apt/lists "${include[@]}" \
      "$suite" "$new" "${mirrors[@]}" >&2 || return 1
    mv "$new" "$file" || return 1
    echo "$key" >"$file.key"
  fi
  echo "$file"
}

# Prints how long a stage took since `stage_begin`.
stage_begin() { stage_started=$SECONDS; echo "== $*"; stage_name=$*; }
stage_end() { echo "   ($((SECONDS - stage_started)) s: $stage_name)"; }
