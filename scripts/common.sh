# Shared by the scripts beside it. Sourcing this file moves to the project's root.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Makes sure that the given Debian packages are installed. Other systems are told what is needed.
need_packages() {
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        echo "This needs your system's equivalent of these Debian packages: $*" >&2
        return
    fi
    local package missing=() as_root=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    ((EUID == 0)) || as_root=(sudo)
    echo "Installing ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Prints the Boost package to ask for: the default one, except where that is older than 1.76.
boost_package() {
    if grep -qs '^VERSION_CODENAME=bookworm' /etc/os-release; then
        echo libboost1.81-dev
    else
        echo libboost-dev
    fi
}

# What every build needs, and the given packages besides.
need_toolchain() {
    need_packages g++ cmake ninja-build "$(boost_package)" "$@"
}

# Configures and builds a preset; further arguments go to `cmake --build`.
build() {
    local preset=$1
    shift
    cmake --preset "$preset" --log-level=WARNING >/dev/null
    cmake --build --preset "$preset" "$@"
}
