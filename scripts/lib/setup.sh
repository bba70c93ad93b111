# Shared by scripts/run and scripts/test (sourced, not run).

quorvel_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Makes sure the build tools and libraries are installed: "run" needs what
# building the programs needs, "test" also the test libraries. As root the
# missing packages are installed; otherwise the one command that installs
# them is printed and the script stops.
quorvel_require_packages() {
  local purpose="$1"
  local libraries=(ncursesw:libncurses-dev libcrypto:libssl-dev)
  if [ "$purpose" = test ]; then
    libraries+=(gtest:libgtest-dev gmock:libgmock-dev vterm:libvterm-dev)
  fi
  local missing=()
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v ninja >/dev/null 2>&1 || command -v make >/dev/null 2>&1 || missing+=(ninja-build)
  command -v g++ >/dev/null 2>&1 || missing+=(g++)
  command -v pkg-config >/dev/null 2>&1 || missing+=(pkg-config)
  if [ "$purpose" = test ]; then
    # The install check reads the manual pages with groff and looks at the
    # package's binaries with file; cpack computes the package's Depends
    # with dpkg-shlibdeps.
    command -v groff >/dev/null 2>&1 || missing+=(groff-base)
    command -v file >/dev/null 2>&1 || missing+=(file)
    command -v dpkg-shlibdeps >/dev/null 2>&1 || missing+=(dpkg-dev)
  fi
  local entry
  for entry in "${libraries[@]}"; do
    # Without pkg-config nothing can be told about the libraries: ask for all.
    if ! command -v pkg-config >/dev/null 2>&1 || ! pkg-config --exists "${entry%%:*}"; then
      missing+=("${entry#*:}")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0

  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update && apt-get install -y "${missing[@]}" || exit 1
    return 0
  fi
  echo "Quorvel needs packages that are not installed. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
}

quorvel_jobs() {
  nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2
}

# quorvel_configure BUILD_DIR CMAKE_ARGS...: a new build directory gets Ninja
# when it is there, make otherwise; an existing one keeps its generator.
quorvel_configure() {
  local build="$1"
  shift
  local generator=()
  if [ ! -f "$build/CMakeCache.txt" ]; then
    if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); else generator=(-G "Unix Makefiles"); fi
  fi
  cmake -S "$quorvel_root" -B "$build" "${generator[@]}" "$@"
}

# A few text files for a simulated handheld that has none yet.
quorvel_seed_store() {
  local store="$1"
  mkdir -p "$store"
  printf 'Files on the simulated handheld.\r\nQuorvel fetches them with FT /R and sends new ones with FT /T.\r\n' \
    >"$store/README.TXT"
  printf 'Ring the printer shop about the toner.\r\nBack up the address book on Friday.\r\n' >"$store/NOTES.TXT"
  printf '1. Answer the letters from the club.\r\n2. Renew the library books.\r\n3. Charge the spare batteries.\r\n' \
    >"$store/TODO.TXT"
  printf 'Mon 09:00 Team meeting\r\nWed 14:30 Dentist\r\nFri 18:00 Dinner with the neighbours\r\n' >"$store/AGENDA.TXT"
}
