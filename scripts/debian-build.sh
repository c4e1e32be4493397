#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Kopelin as Debian's build machines do, and judges it as Debian
# does; every job of Debian's standard package pipeline (debian/salsa-ci.yml)
# is here, each ending passed, failed or not judged (with the reason).
#
#   scripts/debian-build.sh RELEASE [ARCH]
#       the source package (3.0 native) made from the committed state;
#       sbuild building it in a clean root of RELEASE that holds
#       build-essential and what Build-Depends names, nothing more (unshare
#       mode, no root on the way), the fast tests at build time; lintian -I
#       -E --pedantic of RELEASE, in a root of it, on the .dsc, the .changes
#       and the .debs; the autopkgtests (debian/tests) in a clean testbed of
#       RELEASE. With ARCH (arm64, armhf) sbuild cross-builds for it (--host)
#       in a root that holds the cross compiler and the Build-Depends of
#       ARCH, and the autopkgtests, which need a machine of ARCH, are not
#       run (scripts/debian-port.sh runs the suite there).
#   scripts/debian-build.sh --pipeline RELEASE
#       the pipeline's jobs: build (the version with the pipeline's suffix),
#       build-source (source only), build-binnmu (sbuild --binNMU=1),
#       build-i386, lintian, blhc, piuparts (install and purge),
#       piuparts-upgrade (from the package built for the release before,
#       through that release's upgrade), reprotest (the pipeline's
#       variations) and autopkgtest.
#
# The roots are made with mmdebstrap and kept in KOPELIN_DEBIAN_CACHE
# (/var/cache/kopelin for root, ~/.cache/kopelin for anyone else), each
# under a name that says what it holds, so that a change there makes a new
# one; a run holds the roots it uses, and an old root is removed only where
# no run holds it. Each run works in a folder of its own and leaves its
# results in build-debian/RELEASE-ARCH/ (the pipeline's in
# build-debian/RELEASE-pipeline/) at its end, whole.
# unshare needs a subordinate id range for the user who runs this
# (/etc/subuid and /etc/subgid): root is given one here where it has none.
# The lintian, blhc, piuparts and reprotest jobs enter roots as root.
# KOPELIN_DEBIAN_SKIP="JOB..." leaves those jobs out (not judged).
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD
# sbuild and autopkgtest give this user's subordinate ids namespaces of
# their own, which newuidmap refuses inside the run's user namespace.
HELPERS_AS_ITSELF=1 . tests/helpers.sh
pipeline=0
if [ "${1:-}" = --pipeline ]; then
    pipeline=1
    shift
fi
usage="usage: scripts/debian-build.sh RELEASE [ARCH] | --pipeline RELEASE"
release=${1:?$usage}
build_arch=$(dpkg --print-architecture)
host=${2:-$build_arch}
# ---- the architecture, before anything is built
if ! dpkg-architecture -L 2>/dev/null | grep -x -- "$host" >/dev/null; then
    echo "debian-build.sh: Debian knows no architecture \"$host\" (dpkg-architecture -L lists them)" >&2
    exit 2
fi
if [ $pipeline -eq 1 ] && [ "$host" != "$build_arch" ]; then
    echo "debian-build.sh: the pipeline runs on the machine's own architecture ($build_arch), not $host" >&2
    exit 2
fi
case $release in
bookworm | trixie | forky | sid) ;;
*) echo "debian-build.sh: no release \"$release\" (bookworm, trixie, forky, sid)" >&2; exit 2 ;;
esac
need_packages sbuild mmdebstrap autopkgtest uidmap lintian dpkg-dev git
[ $pipeline -eq 0 ] || need_packages piuparts
helpers_begin debian-build

# ---- the machine: a subordinate id range for this user
user=$(id -un)
if ! grep -q "^$user:" /etc/subuid || ! grep -q "^$user:" /etc/subgid; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "sbuild and autopkgtest need a subordinate id range for $user; as root:" >&2
        echo "    usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $user" >&2
        exit 1
    fi
    # Past every range given so far.
    start=$(cat /etc/subuid /etc/subgid 2>/dev/null | awk -F: '$2 + $3 > top { top = $2 + $3 } END { print (top > 100000 ? top : 100000) }')
    echo "Giving root the subordinate ids $start-$((start + 65535)) (/etc/subuid, /etc/subgid)"
    usermod --add-subuids "$start-$((start + 65535))" --add-subgids "$start-$((start + 65535))" root
fi
# Debian 12's unshare --map-auto, which autopkgtest's unshare mode calls,
# maps the first range of /etc/subuid whoever it belongs to: this user's
# own range is named to it instead.
mkdir -p "$RUN/bin"
cat >"$RUN/bin/unshare" <<EOF
#!/bin/sh
uids=\$(awk -F: '\$1 == "$user" { print \$2 "," 1 "," \$3 - 1; exit }' /etc/subuid)
gids=\$(awk -F: '\$1 == "$user" { print \$2 "," 1 "," \$3 - 1; exit }' /etc/subgid)
for word in "\$@"; do
    shift
    if [ "\$word" = --map-auto ]; then set -- "\$@" --map-users="\$uids" --map-groups="\$gids"; else set -- "\$@" "\$word"; fi
done
exec /usr/bin/unshare "\$@"
EOF
chmod +x "$RUN/bin/unshare"

cache=${KOPELIN_DEBIAN_CACHE:-$([ "$(id -u)" -eq 0 ] && echo /var/cache/kopelin || echo "$HOME/.cache/kopelin")}/debian-build
mkdir -p "$cache"
mirror=$(debian_mirror)
# A mirror that is not kept current serves a release past its Valid-Until
# (sid's is a week), which apt, and so every root, refuses. Prints when
# RELEASE's was, where it has passed.
expired() {
    local until
    /usr/lib/apt/apt-helper download-file "${mirror%/}/dists/$1/InRelease" "$RUN/InRelease-$1" >/dev/null 2>&1 || return 1
    until=$(sed -n 's/^Valid-Until: //p' "$RUN/InRelease-$1")
    [ -n "$until" ] && [ "$(date -d "$until" +%s)" -lt "$(date +%s)" ] && echo "$until"
}
if until=$(expired "$release"); then
    echo "NOT JUDGED: $release on $mirror was valid until $until, and apt refuses it since: nothing can be built of it here" >&2
    exit 77
fi
# Two runs at once take turns at the testbed's shared downloads.
exec {lock}>"$cache/$release.lock"

# Makes ROOT (a tar, or a folder where it ends in /) with mmdebstrap ARGS,
# unless it is there, and holds it for this run (a shared lock on
# ROOT.hold); removes the other roots named like it (KIND-*) that no run
# holds. Only runs that need the same root wait for its making.
# Usage: root ROOT KIND ARGS...
root() {
    local root=${1%/} kind=$2 old fd make new
    shift 2
    # Held first, then looked for: a root is removed only under an
    # exclusive lock of its hold, which a run that holds it keeps out. A hold
    # removed between its opening and its lock is taken again.
    while :; do
        touch "$root.hold"
        exec {fd}<"$root.hold"
        flock -s "$fd"
        [ "$root.hold" -ef "/proc/$BASHPID/fd/$fd" ] && break
        exec {fd}<&-
    done
    exec {make}>"$root.lock"
    flock "$make"
    if [ ! -e "$root" ]; then
        # Made under another name (its format told by its ending), then moved into place.
        new=$(dirname "$root")/new-$$-$(basename "$root")
        echo "Making $root"
        if ! mmdebstrap "$@" "$new" "$mirror" >"$root.log" 2>&1; then
            tail -n 30 "$root.log" >&2
            rm -rf "$new"
            exec {make}>&-
            echo "mmdebstrap failed for $root" >&2
            return 1
        fi
        mv "$new" "$root"
    fi
    exec {make}>&-
    for old in "$cache/$kind"-*.hold; do
        [ -e "$old" ] && [ "$old" != "$root.hold" ] || continue
        (flock -n -x 9 && rm -rf "${old%.hold}" "${old%.hold}.log" "${old%.hold}.lock" "$old") 9<"$old" || true
    done
}

# ---- jobs, each passed, failed or not judged (status 77, the reason in $RUN/reason)
verdicts=()
failed=0
not_judged() { echo "$*" >"$RUN/reason"; return 77; }
# Not judged where DIR holds no package of this architecture.
built() { ls "$1"/kopelin_*_"$host".deb >/dev/null 2>&1 || not_judged "no package was built to judge"; }
job() {
    local name=$1 start=$SECONDS status=0 verdict
    shift
    echo "---- $name"
    rm -f "$RUN/reason"
    case " ${KOPELIN_DEBIAN_SKIP:-} " in
    *" $name "*) not_judged "left out: KOPELIN_DEBIAN_SKIP names it" || status=$? ;;
    *) "$@" || status=$? ;;
    esac
    case $status in
    0) verdict=passed ;;
    77) verdict="not judged ($(cat "$RUN/reason"))" ;;
    *) verdict="failed (status $status)"; failed=1 ;;
    esac
    verdicts+=("$name: $verdict in $((SECONDS - start)) s")
    echo "$name: $verdict in $((SECONDS - start)) s"
}

# ---- the source package, from the committed state (in the pipeline, with its suffix)
work=$RUN/work
mkdir -p "$work"
git show HEAD:debian/changelog >"$RUN/changelog"
distribution=$(dpkg-parsechangelog -l "$RUN/changelog" -S Distribution)
maintainer=$(git show HEAD:debian/control | sed -n 's/^Maintainer: //p')
# Without its epoch, as Debian names files.
version=$(dpkg-parsechangelog -l "$RUN/changelog" -S Version)
version=${version#*:}
git archive --prefix="kopelin-$version/" HEAD | tar -x -C "$work"
(cd "$work" && dpkg-source -b "kopelin-$version" >/dev/null)
dsc=$work/kopelin_$version.dsc
if [ $pipeline -eq 1 ]; then
    # As the pipeline's build job does: a newer version, the date and the run's number after a suffix.
    suffixed=$version+salsaci+$(date -u +%Y%m%d)+1
    mkdir -p "$RUN/suffixed"
    cp -r "$work/kopelin-$version" "$RUN/suffixed/kopelin-$suffixed"
    { printf 'kopelin (%s) %s; urgency=medium\n\n  * Built by the package pipeline.\n\n -- %s  %s\n\n' \
        "$suffixed" "$distribution" "$maintainer" "$(date -R)"
        cat "$RUN/changelog"; } >"$RUN/suffixed/kopelin-$suffixed/debian/changelog"
    (cd "$RUN/suffixed" && dpkg-source -b "kopelin-$suffixed" >/dev/null)
    dsc=$RUN/suffixed/kopelin_$suffixed.dsc
fi
echo "the source package: $(basename "$dsc")"

# ---- the clean build roots, with what Build-Depends names (of ARCH) and the cross compiler
# The build-time tests' needs where the build runs them: never in a cross build.
check_depends=$(git show HEAD:debian/control | grep -o '[a-z0-9.+-]* <!nocheck>' | cut -d' ' -f1 | paste -sd ' ')
# Prints the mmdebstrap arguments and the root's name for a build on ARCH for HOST.
build_root() {
    local arch=$1 host=$2 depends include=build-essential architectures=$1
    depends=$(build_depends <(git show HEAD:debian/control))
    if [ "$host" = "$arch" ]; then
        depends="$(sed 's/:native$//' <<<"$depends") $check_depends"
    else
        include="crossbuild-essential-$host"
        architectures=$arch,$host
        # Tools that run on the build machine (Multi-Arch: foreign, or :native) as they are; the rest of ARCH.
        depends=$(for p in $depends; do
            case $p in cmake | debhelper) echo "$p" ;; *:native) echo "${p%:native}" ;; *) echo "$p:$host" ;; esac
        done)
    fi
    include="$include,$(echo $depends | tr ' ' ,)"
    key=$(echo "$release $arch $host $include" | sha256sum | cut -c1-12)
    build_root_name=$cache/$release-$arch-$host-build-$key.tar
    build_root_args=(--variant=buildd --architectures="$architectures" --include="$include" "$release")
}

# sbuild in a fresh copy of the root, as Debian's build machines run it:
# sbuild_in DIR ROOT DSC ARGS...; its log is DIR/sbuild.log.
sbuild_in() {
    local dir=$1 root=$2 dsc=$3 status=0
    shift 3
    mkdir -p "$dir"
    (cd "$dir" && sbuild --chroot-mode=unshare --chroot="$root" --dist="$distribution" --no-run-lintian \
        --no-run-autopkgtest --no-run-piuparts "$@" "$dsc" >"$dir/sbuild.out" 2>&1) || status=$?
    # The log under its name without a time stamp.
    cp -L "$dir"/kopelin_*[!Z].build "$dir/sbuild.log" 2>/dev/null || cp "$dir/sbuild.out" "$dir/sbuild.log"
    if [ $status -ne 0 ]; then
        tail -n 40 "$dir/sbuild.log" >&2
        echo "sbuild failed for $release (${*:-$host})" >&2
        return 1
    fi
    echo "sbuild built $(cd "$dir" && ls ./*.deb | tr '\n' ' ')"
}

build() {
    local arch=$1 host=$2 dir=$3
    shift 3
    build_root "$arch" "$host"
    root "$build_root_name" "$release-$arch-$host-build" "${build_root_args[@]}" || return 1
    local architecture=(--arch="$arch")
    [ "$host" = "$arch" ] || architecture=(--build="$arch" --host="$host")
    sbuild_in "$dir" "$build_root_name" "${dsc_for_build:-$dsc}" "${architecture[@]}" "$@"
}

# ---- the judges' root: lintian and blhc of RELEASE
judge_root() {
    local key
    key=$(echo "$release lintian blhc" | sha256sum | cut -c1-12)
    judge=$cache/$release-judge-$key
    root "$judge/" "$release-judge" --variant=apt --include=lintian,blhc "$release"
}
# Runs COMMAND in a fresh overlay of the judges' root, with DIR at /w.
judge_in() {
    local dir=$1
    shift
    [ "$(id -u)" -eq 0 ] || { not_judged "entering the root of $release's lintian needs root"; return; }
    mkdir -p "$RUN/judge-$BASHPID/upper/w"
    ROOT_BINDS="$dir:/w" enter_root "$judge" "$RUN/judge-$BASHPID" -c "cd /w && $*"
    local status=$?
    rm -rf "$RUN/judge-$BASHPID"
    return $status
}

lintian_job() {
    local dir=$1 status=0 tags
    judge_root || return 1
    # Bookworm's lintian knows Standards-Version only to 4.6.2; the package
    # follows the one the release it is made for knows.
    tags=""
    [ "$release" != bookworm ] || tags="--suppress-tags newer-standards-version"
    judge_in "$dir" "lintian -I -E --pedantic --fail-on error,warning $tags \$(ls *.dsc *.changes *.deb)" \
        >"$dir/lintian.log" 2>&1 || status=$?
    grep -v "root privileges" "$dir/lintian.log" || true
    [ $status -ne 77 ] || return 77
    [ $status -eq 0 ] || { echo "lintian of $release: errors or warnings (status $status)" >&2; return 1; }
    echo "lintian of $release: no error and no warning on $(cd "$dir" && ls ./*.dsc ./*.changes ./*.deb 2>/dev/null | wc -l) files"
}

blhc_job() {
    local dir=$1 status=0
    judge_root || return 1
    judge_in "$dir" "for log in */sbuild.log; do echo \"== \$log\"; blhc --all --debian --line-numbers \"\$log\" || exit 1; done" \
        >"$dir/blhc.log" 2>&1 || status=$?
    cat "$dir/blhc.log"
    [ $status -ne 77 ] || return 77
    [ $status -eq 0 ] || { echo "blhc: the build logs lack hardening flags (status $status)" >&2; return 1; }
}

# ---- the autopkgtests, in a clean testbed of RELEASE (the downloads kept for the next run, taken in turns)
autopkgtest_job() {
    local dir=$1 status=0 testbed=$cache/$release-$host-testbed.tar archives=$cache/$release-$host-archives
    built "$dir" || return
    mkdir -p "$archives/partial"
    root "$testbed" "$release-$host-testbed-none" --variant=apt "$release" || return 1
    flock "$lock"
    PATH=$RUN/bin:$PATH autopkgtest -U --output-dir="$RUN/autopkgtest" "$dir"/kopelin_*_"$host".deb "$dir"/*.dsc -- \
        unshare --release "$release" --arch "$host" --tarball "$testbed" --bind "$archives" /var/cache/apt/archives \
        >"$dir/autopkgtest.log" 2>&1 || status=$?
    flock -u "$lock"
    sed -n '/@@@@ summary/,$p' "$dir/autopkgtest.log"
    [ $status -eq 0 ] || { tail -n 40 "$dir/autopkgtest.log"; echo "autopkgtest: status $status" >&2; return 1; }
}

# ---- piuparts: install and purge in a minimal root of RELEASE (its own
# upgrade test, from the release's archive, which holds none yet, is the
# job below's)
# piuparts on DIR's package, its log DIR/NAME.log: piuparts DIR NAME ARGS...
piuparts_on() {
    local dir=$1 log=$1/$2.log status=0
    shift 2
    piuparts --mirror="$mirror" --warn-on-others --tmpdir="$RUN" "$@" "$dir"/kopelin_*_"$host".deb >"$log" 2>&1 || status=$?
    tail -n 3 "$log"
    [ $status -eq 0 ] || { grep -m 20 'ERROR\|FAIL' "$log"; return 1; }
}
piuparts_job() {
    local dir=$1 base=$cache/$release-piuparts.tar.gz
    [ "$(id -u)" -eq 0 ] || { not_judged "piuparts needs root"; return; }
    built "$dir" || return
    root "$base" "$release-piuparts-none" --variant=minbase "$release" || return 1
    piuparts_on "$dir" piuparts --basetgz="$base" -d "$release" --keep-sources-list
}

# ---- piuparts: the upgrade from the release before. A user of that release
# has the package as built there, its version below this one's as a
# backport's is (~bpoNN+1); piuparts installs that from a repository of its
# own, upgrades the root to RELEASE, installs this package over it, then
# purges it.
previous_release() {
    case $1 in
    trixie) echo "bookworm 12" ;;
    forky | sid) echo "trixie 13" ;;
    esac
}
piuparts_upgrade_job() {
    local dir=$1 previous number base repo=$RUN/previous-repo
    [ "$(id -u)" -eq 0 ] || { not_judged "piuparts needs root"; return; }
    read -r previous number <<<"$(previous_release "$release")"
    [ -n "$previous" ] || { not_judged "Kopelin is made for Debian 12 (bookworm) and later: no release before $release to upgrade from"; return; }
    ! until=$(expired "$previous") || { not_judged "$previous on $mirror was valid until $until, and apt refuses it since"; return; }
    built "$dir" || return
    (release=$previous && build "$build_arch" "$build_arch" "$RUN/out/previous" --profiles=nocheck \
        --append-to-version="~bpo$number+1" --make-binNMU="Built for $previous." --binNMU=0 --maintainer="$maintainer") ||
        { echo "the package for $previous did not build" >&2; return 1; }
    mkdir -p "$repo"
    cp "$RUN/out/previous"/kopelin_*_"$host".deb "$repo/"
    (cd "$repo" && dpkg-scanpackages . >Packages 2>/dev/null)
    echo "from $(basename "$repo"/*.deb) in $previous"
    base=$cache/$previous-piuparts.tar.gz
    root "$base" "$previous-piuparts-none" --variant=minbase "$previous" || return 1
    # The upgrade's own apt leaves debconf's empty template folder, which the
    # root upgraded without the package did not have: it is no file of ours.
    piuparts_on "$dir" piuparts-upgrade --basetgz="$base" -d "$previous" -d "$release" \
        --ignore=/var/cache/debconf/tmp.ci/ --bindmount="$repo" --extra-repo="deb [trusted=yes] file://$repo ./"
}

# ---- reprotest: the package built twice with the pipeline's variations
# (all of reprotest's but the build path; the host's domain through sudo),
# in a root of RELEASE that holds the Build-Depends and reprotest; the
# build-time tests are left to the build job (nocheck), as the pipeline's
# reprotest job leaves them.
reprotest_job() {
    local dir=$1 tree=$2 key include status=0 vary=-build_path,domain_host.use_sudo=1
    # Debian 12's reprotest varies the host name through "sudo -h", which
    # its sudo takes for a remote host and refuses: there the domain and
    # host stay as they are.
    [ "$release" != bookworm ] || vary=-build_path,-domain_host
    [ "$(id -u)" -eq 0 ] || { not_judged "entering the root of reprotest needs root"; return; }
    include="build-essential,$(build_depends <(git show HEAD:debian/control) | sed 's/:native$//' | paste -sd ,),reprotest,faketime,locales-all,disorderfs,sudo"
    key=$(echo "$release $include" | sha256sum | cut -c1-12)
    local reproot=$cache/$release-reprotest-$key
    root "$reproot/" "$release-reprotest" --variant=buildd --include="$include" "$release" || return 1
    mkdir -p "$RUN/reprotest/upper/w" "$RUN/reprotest/upper/etc"
    # sudo, which varies the domain and host, looks this machine's name up.
    printf '127.0.0.1 localhost\n127.0.1.1 %s\n' "$(hostname)" >"$RUN/reprotest/upper/etc/hosts"
    cp -r "$tree" "$RUN/reprotest-tree"
    ROOT_BINDS="$RUN/reprotest-tree:/w" enter_root "$reproot" "$RUN/reprotest" -c \
        "cd /w && DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck reprotest --verbosity=1 --min-cpus=$(nproc) --vary=$vary . -- null" \
        >"$dir/reprotest.log" 2>&1 || status=$?
    tail -n 5 "$dir/reprotest.log"
    [ $status -eq 0 ] || { echo "reprotest: status $status" >&2; return 1; }
}

results() {
    local name=$1
    out=$project/build-debian/$name
    mkdir -p "$project/build-debian"
    rm -rf "$out.new-$$"
    cp -r "$RUN/out" "$out.new-$$"
    printf '%s\n' "${verdicts[@]}" >"$out.new-$$/verdicts"
    # Whole, as the last run to end left them.
    rm -rf "$out.old-$$"
    [ ! -e "$out" ] || mv "$out" "$out.old-$$"
    mv "$out.new-$$" "$out"
    rm -rf "$out.old-$$"
    echo "the results: build-debian/$name/"
}

mkdir -p "$RUN/out"
collect() { cp "$1"/*.deb "$1"/*.changes "$1"/*.buildinfo "$RUN/out/" 2>/dev/null || true; }
if [ $pipeline -eq 0 ]; then
    job build build "$build_arch" "$host" "$RUN/build"
    collect "$RUN/build"
    mkdir -p "$RUN/out/build"
    cp "$RUN/build/sbuild.log" "$RUN/out/build/sbuild.log" 2>/dev/null || true
    cp "$dsc" "$work/kopelin_$version".tar.* "$RUN/out/"
    if ls "$RUN/out"/*.deb >/dev/null 2>&1; then
        job lintian lintian_job "$RUN/out"
        if [ "$host" = "$build_arch" ]; then
            job autopkgtest autopkgtest_job "$RUN/out"
        else
            echo "the autopkgtests need a machine of $host: not run here (scripts/debian-port.sh runs the suite there)"
        fi
    fi
    results "$release-$host"
else
    # Each job's files in a folder of its own, the judges seeing all.
    job build build "$build_arch" "$build_arch" "$RUN/out/build"
    mkdir -p "$RUN/out/build"
    cp "$dsc" "$RUN/suffixed/kopelin_$suffixed".tar.* "$RUN/out/build/"
    source_only() {
        mkdir -p "$RUN/out/source" "$RUN/source"
        cp -r "$RUN/suffixed/kopelin-$suffixed" "$RUN/source/"
        (cd "$RUN/source/kopelin-$suffixed" && dpkg-buildpackage -S -d -us -uc) >"$RUN/out/source/build.log" 2>&1 ||
            { tail -n 20 "$RUN/out/source/build.log"; return 1; }
        mv "$RUN/source/kopelin_$suffixed"* "$RUN/out/source/"
        echo "built $(cd "$RUN/out/source" && ls | tr '\n' ' ')"
    }
    job build-source source_only
    # A binNMU of the unsuffixed version, as the release team asks for one.
    # It and the i386 build leave the build-time tests to the build job
    # (the nocheck profile), which halves the pipeline's time on 2 cores.
    dsc_for_build=$work/kopelin_$version.dsc job build-binnmu build "$build_arch" "$build_arch" "$RUN/out/binnmu" \
        --binNMU=1 --make-binNMU="Rebuild against the release's libraries." --maintainer="$maintainer" --profiles=nocheck
    if [ "$build_arch" = amd64 ]; then
        job build-i386 build i386 i386 "$RUN/out/i386" --profiles=nocheck
    else
        job build-i386 not_judged "an i386 build runs on an amd64 machine, this is $build_arch"
    fi
    # The judges read every build's files in one folder.
    mkdir -p "$RUN/judged"
    for d in build source binnmu i386; do
        [ -d "$RUN/out/$d" ] || continue
        cp "$RUN/out/$d"/*.dsc "$RUN/out/$d"/*.changes "$RUN/out/$d"/*.buildinfo "$RUN/out/$d"/*.deb "$RUN/judged/" 2>/dev/null || true
        mkdir -p "$RUN/judged/$d"
        cp "$RUN/out/$d/sbuild.log" "$RUN/judged/$d/" 2>/dev/null || true
    done
    cp "$RUN/suffixed/kopelin_$suffixed".tar.* "$work/kopelin_$version".tar.* "$RUN/judged/"
    job lintian lintian_job "$RUN/judged"
    job blhc blhc_job "$RUN/judged"
    job piuparts piuparts_job "$RUN/out/build"
    job piuparts-upgrade piuparts_upgrade_job "$RUN/out/build"
    job reprotest reprotest_job "$RUN/out/build" "$RUN/suffixed/kopelin-$suffixed"
    job autopkgtest autopkgtest_job "$RUN/out/build"
    cp "$RUN/judged"/*.log "$RUN/out/" 2>/dev/null || true
    results "$release-pipeline"
fi
echo "---- $release: every job"
printf '  %s\n' "${verdicts[@]}"
exit $failed
