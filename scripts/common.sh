# Shared by run.sh and test.sh: install what is missing, configure once, build.
# Sourced, not run.

ZEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ZEL_PACKAGES=(cmake ninja-build g++ pkg-config libicu-dev libsqlite3-dev libssl-dev
              libgtest-dev libgmock-dev libbenchmark-dev locales
              clang libclang-rt-14-dev
              qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
              libgraphviz-dev graphviz xvfb xauth fonts-dejavu-core
              scdoc man-db dpkg-dev lintian)

zel_install_missing() {
  local missing=()
  for p in "${ZEL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq </dev/null
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# zel_configure DIR [cmake options...]: configure DIR when it has no build files yet.
zel_configure() {
  local dir=$1; shift
  if [ ! -f "$ZEL_ROOT/$dir/build.ninja" ]; then
    cmake -S "$ZEL_ROOT" -B "$ZEL_ROOT/$dir" -G Ninja "$@" >/dev/null
  fi
}

# zel_build DIR [cmake options...]: configure DIR if needed, then build everything.
zel_build() {
  zel_configure "$@" && cmake --build "$ZEL_ROOT/$1"
}

# zel_build_targets DIR TARGET...: configure DIR plainly if needed, build only TARGETs.
zel_build_targets() {
  local dir=$1; shift
  zel_configure "$dir" && cmake --build "$ZEL_ROOT/$dir" --target "$@"
}
