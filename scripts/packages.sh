# Debian packages the build, the tests and ./run need. Sourced by ./run and ./test.

TROVANA_BUILD_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libsodium-dev libgit2-dev
  dpkg-dev file
  # Qt's own dialogs in the program's language (qtbase_de.qm), at run time and in the tests.
  qt6-translations-l10n
)

# Only for ./test's check of the Debian package.
TROVANA_PACKAGE_CHECK_PACKAGES=(lintian)

# Only for ./run's visual check (the program under a virtual screen, with a screenshot);
# ./test never needs them.
TROVANA_VISUAL_PACKAGES=(
  xvfb xauth imagemagick xdotool openbox x11-utils
  dbus at-spi2-core python3-pyatspi
)

# Installs what is missing; a prepared machine starts at once.
trovana_ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
      return 1
    fi
  fi
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Parallel build and test jobs: TROVANA_JOBS when set (a shared machine), else every core.
trovana_jobs() {
  if [[ "${TROVANA_JOBS:-}" =~ ^[1-9][0-9]*$ ]]; then
    echo "$TROVANA_JOBS"
  else
    nproc 2>/dev/null || echo 2
  fi
}
