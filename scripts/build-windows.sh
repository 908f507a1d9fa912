#!/usr/bin/env bash
# Builds the command-line tool for 64-bit Windows on this Debian machine: quimbel.exe (the language server
# is `quimbel.exe lsp`), cross-compiled with MinGW-w64 against Qt Core, libeditorconfig and PCRE2 built
# for Windows from Debian's own sources. Writes into the build folder:
#
#   quimbel-<version>-win64.zip          quimbel.exe, the DLLs it needs, the licences, the manual
#   quimbel-<version>-win64-setup.exe    an installer (NSIS) that puts quimbel on the PATH; uninstallable
#
# The libraries for Windows take about 12 minutes to build on two cores. They are built once into a cache
# folder (printed below; QUIMBEL_CACHE_DIR moves it) and taken from there while the recipe is the same;
# without the cache everything is built from the sources.
#
#   scripts/build-windows.sh [--build-dir DIR] [--no-package] [--deps-only]
#
# Installs the Debian packages it needs (with sudo when not root), and adds a deb-src entry of its own
# (/etc/apt/sources.list.d/quimbel-deb-src.*) so that `apt-get source` reaches Debian's sources.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

build_dir=$source_dir/build-windows
package=yes
deps_only=no
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$(realpath -m "$2"); shift 2 ;;
    --no-package) package=no; shift ;;
    --deps-only) deps_only=yes; shift ;;
    *) echo "build-windows: unknown option $1" >&2; exit 2 ;;
  esac
done

jobs=$(nproc)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
say() { echo "build-windows: $*" >&2; }

# ------------------------------------------------------------------------------------------------------
# Packages

packages=(
  cmake ninja-build dpkg-dev ccache
  g++-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64
  nsis zip groff-base
  libcli11-dev googletest
  qt6-base-dev qt6-base-dev-tools
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  say "installing ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

gcc_version=$(x86_64-w64-mingw32-g++-posix -dumpversion)
host_qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/+.*//; s/-.*//')

# ------------------------------------------------------------------------------------------------------
# Debian's sources: a deb-src entry beside each deb entry, in files of this script's own.

add_deb_src() {
  if apt-get source --print-uris qt6-base >/dev/null 2>&1; then return; fi
  say "adding deb-src entries for apt-get source"
  local found=no
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    case "$f" in *quimbel-deb-src*) continue ;; esac
    grep -q '^Types:.*\bdeb\b' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" | $sudo tee "/etc/apt/sources.list.d/quimbel-deb-src-$(basename "$f")" >/dev/null
    found=yes
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/quimbel-deb-src.list >/dev/null
    found=yes
  fi
  [ "$found" = yes ] || { say "no deb entry found to add deb-src entries for"; exit 1; }
  $sudo apt-get update -q
}

# Fetches and unpacks the Debian source package $1 into $2 (Debian's patches applied); prints the folder.
# A mirror may lack the newest version's files (a security update), so each version apt knows is tried.
debian_source() {
  local name=$1 into=$2 version
  mkdir -p "$into"
  for version in $(apt-cache showsrc "$name" | sed -n 's/^Version: //p'); do
    if (cd "$into" && apt-get source -q "$name=$version" >&2); then
      find "$into" -mindepth 1 -maxdepth 1 -type d | head -1
      return 0
    fi
    # The archive here may lack a component that the build does not use (editorconfig-core's tests):
    # the main tarball is unpacked and Debian's patches applied as dpkg-source would.
    local main debian
    main=$(find "$into" -maxdepth 1 -name "*.orig.tar.*" ! -name "*.orig-*" | head -1)
    debian=$(find "$into" -maxdepth 1 -name "*.debian.tar.*" | head -1)
    if [ -n "$main" ] && [ -n "$debian" ]; then
      local tree="$into/$name-$version"
      mkdir -p "$tree"
      tar -xf "$main" -C "$tree" --strip-components=1
      tar -xf "$debian" -C "$tree"
      if [ -f "$tree/debian/patches/series" ]; then
        local patch
        for patch in $(sed 's/#.*//' "$tree/debian/patches/series"); do
          # A patch of the missing component only is left out with it.
          if ! grep '^+++ ' "$tree/debian/patches/$patch" | grep -vq "^+++ b/tests/" && [ ! -f "$tree/tests/CMakeLists.txt" ]; then
            continue
          fi
          patch -d "$tree" -p1 -s --batch < "$tree/debian/patches/$patch"
        done
      fi
      echo "$tree"
      return 0
    fi
    rm -rf "${into:?}"/*
  done
  say "could not fetch the source of $name"
  return 1
}

# ------------------------------------------------------------------------------------------------------
# The libraries for Windows, cached. The folder's name carries what they were built from: another Qt, GCC
# or recipe gets a folder of its own.

recipe=1
cache=${QUIMBEL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quimbel}
deps=$cache/windows-qt$host_qt_version-gcc$gcc_version-r$recipe
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake

build_deps() {
  say "building the libraries for Windows into $deps (once; about 12 minutes on two cores)"
  add_deb_src
  local work
  work=$(mktemp -d)
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" RETURN
  rm -rf "$deps"
  mkdir -p "$deps"

  local cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUIMBEL_WINDOWS_DEPS="$deps"
               -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps")

  # PCRE2 (8-bit only), static: libeditorconfig matches its globs with it.
  local pcre2
  pcre2=$(debian_source pcre2 "$work/pcre2") || exit 1
  cmake -S "$pcre2" -B "$work/pcre2-build" "${cross[@]}" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
    -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_BUILD_PCRE2GREP=OFF \
    -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=OFF >&2
  cmake --build "$work/pcre2-build" --parallel "$jobs" >&2
  cmake --install "$work/pcre2-build" >&2

  # libeditorconfig, static, against that PCRE2.
  local editorconfig
  editorconfig=$(debian_source editorconfig-core "$work/editorconfig") || exit 1
  cmake -S "$editorconfig" -B "$work/editorconfig-build" "${cross[@]}" -DBUILD_SHARED_LIBS=OFF \
    -DPCRE2_STATIC=ON -DBUILD_DOCUMENTATION=OFF -DINSTALL_HTML_DOC=OFF >&2
  cmake --build "$work/editorconfig-build" --parallel "$jobs" --target editorconfig_static >&2
  mkdir -p "$deps/lib" "$deps/include/editorconfig"
  cp "$editorconfig"/include/editorconfig/*.h "$deps/include/editorconfig/"
  find "$work/editorconfig-build" -name 'libeditorconfig*.a' -exec cp {} "$deps/lib/libeditorconfig.a" \;
  [ -f "$deps/lib/libeditorconfig.a" ] || { say "libeditorconfig was not built"; exit 1; }

  # Qt Core from Debian's qt6-base, with Debian's moc and rcc as the host tools. Everything the tool does
  # not use is off; Windows-1252 comes from our own table, so ICU is not needed.
  local qtbase
  qtbase=$(debian_source qt6-base "$work/qt") || exit 1
  cmake -S "$qtbase" -B "$work/qt-build" "${cross[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DFEATURE_gui=OFF -DFEATURE_widgets=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_icu=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF >&2
  cmake --build "$work/qt-build" --parallel "$jobs" >&2
  cmake --install "$work/qt-build" >&2

  # The licences of what goes into the zip beside our own.
  mkdir -p "$deps/licences"
  cp "$pcre2/LICENCE" "$deps/licences/PCRE2.txt"
  cp "$editorconfig/LICENSE" "$deps/licences/libeditorconfig.txt"
  cp "$qtbase/LICENSES/LGPL-3.0-only.txt" "$deps/licences/Qt-LGPL-3.0.txt"
  cp "$qtbase/LICENSES/GPL-3.0-only.txt" "$deps/licences/Qt-GPL-3.0.txt"
  touch "$deps/.complete"
}

if [ ! -f "$deps/.complete" ]; then
  time build_deps
else
  say "the libraries for Windows are taken from $deps"
fi
[ "$deps_only" = yes ] && exit 0

# ------------------------------------------------------------------------------------------------------
# quimbel.exe, and the tests that run on Windows (under Wine here).

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# CLI11 is header-only; its folder alone is shown to the cross compiler, not the rest of /usr/include.
mkdir -p "$build_dir/cli11/CLI"
cp -r /usr/include/CLI/. "$build_dir/cli11/CLI/"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUIMBEL_WINDOWS_DEPS="$deps" \
  -DCMAKE_BUILD_TYPE=Release -DCLI11_INCLUDE_DIR="$build_dir/cli11" -DQUIMBEL_GTEST_SOURCE=/usr/src/googletest \
  "${launcher[@]}" >&2
cmake --build "$build_dir" --parallel "$jobs"
[ "$package" = yes ] || exit 0

# ------------------------------------------------------------------------------------------------------
# The zip and the installer.

version=$(sed -n 's/^project(Quimbel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
(cd "$build_dir" && cpack -G ZIP >&2)
stage=$build_dir/stage
rm -rf "$stage"
cmake --install "$build_dir" --prefix "$stage" --strip >&2
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DPATHTOOL="$build_dir/bin/quimbel-path.exe" \
  -DOUTFILE="$build_dir/quimbel-$version-win64-setup.exe" packaging/windows/quimbel.nsi >&2
say "wrote $build_dir/quimbel-$version-win64.zip and $build_dir/quimbel-$version-win64-setup.exe"
