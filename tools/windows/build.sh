#!/usr/bin/env bash
# Builds the Windows package of the demo on Debian 12: the engine and libpng
# cross-compiled from Debian's own source packages (cached between runs),
# tessara.exe cross-compiled from the same sources and CMake files as the
# Linux program, and the folder and zip to hand to a Windows user:
#
#   build-windows/package/tessara-windows/{tessara.exe,data/,target256x256.png}
#   build-windows/package/tessara-windows.zip
#
# As root it installs what is missing (mingw-w64, wine, Xvfb, ...). The data
# files come from the native build (TESSARA_BUILD_DIR, default build/, when
# it is configured; otherwise a small native build of the generator here):
# they are the same bytes on both systems. TESSARA_WINDOWS_REFRESH=1 checks
# Debian for newer engine or libpng sources instead of taking the cache.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tools/lib/packages.sh"
. "$root/tools/lib/logged.sh"
here=$root/tools/windows
out=${TESSARA_WINDOWS_BUILD_DIR:-$root/build-windows}
native=${TESSARA_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)
triple=x86_64-w64-mingw32
started=$(date +%s)

say() { echo "windows build: $*"; }

# --- What the machine needs -------------------------------------------------
packages=(build-essential cmake dpkg-dev xz-utils libirrlicht-dev
          g++-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev
          wine wine64 xvfb xauth)
install_missing_packages "${packages[@]}"

# --- The engine and libpng, from Debian's source packages -------------------
# A cached build is keyed by the two source versions and by everything that
# decides its bytes: the two makefiles and the cross compiler's version.
deps=$out/deps
recipe=$( (cat "$here/engine.mk" "$here/libpng.mk"; "$triple-g++-posix" -dumpfullversion) |
          sha256sum | cut -c1-12)
prefix=
if [ "${TESSARA_WINDOWS_REFRESH:-0}" != 1 ]; then
  for candidate in "$deps"/engine-*-"$recipe"; do
    if [ -f "$candidate/.complete" ]; then
      prefix=$candidate
    fi
  done
fi

# apt-get source with a deb-src entry of its own: a private source list,
# package lists and cache under deps/apt, so the machine's apt
# configuration and lists are never touched. The archive is the one the
# machine already installs Debian's main packages from.
fetch_sources() {
  local codename uri apt
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  uri=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(TARGET_OF)' |
        awk -v suite="$codename" '$2 == suite && $3 == "main" && $4 == "deb" { print $1; exit }')
  if [ -z "$codename" ] || [ -z "$uri" ]; then
    echo "windows build: no Debian archive for '$codename' main in apt's sources" >&2
    exit 1
  fi
  apt=$deps/apt
  rm -rf "$apt"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$deps/src"
  cat > "$apt/sources.list.d/debian-src.sources" <<EOF
Types: deb-src
URIs: $uri
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  local options=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources.list.d"
                 -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  if [ "$(id -u)" = 0 ]; then
    options+=(-o APT::Sandbox::User=root)
  fi
  say "fetching the engine's and libpng's sources"
  apt-get "${options[@]}" update >/dev/null
  rm -rf "$deps/src"/*
  (cd "$deps/src" && apt-get "${options[@]}" source --download-only irrlicht libpng1.6 >/dev/null)
  rm -rf "$apt"
}

version_of() {  # the version in a source package's .dsc file name
  local dsc
  dsc=$(ls "$deps/src/$1"_*.dsc)
  dsc=${dsc##*/}
  dsc=${dsc#"$1"_}
  echo "${dsc%.dsc}"
}

if [ -z "$prefix" ]; then
  fetch_sources
  prefix=$deps/engine-irrlicht_$(version_of irrlicht)-libpng_$(version_of libpng1.6)-$recipe
fi

if [ -f "$prefix/.complete" ]; then
  say "engine from the cache: ${prefix#"$root"/}"
else
  deps_started=$(date +%s)
  work=$deps/unpacked
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  # dpkg-source applies Debian's patches: the same engine and libpng code as
  # the Linux packages, security fixes included. Its complaint that it cannot
  # check the .dsc signatures (no Debian developer keys here) is noise: apt
  # checked every file against the archive's signed index when it fetched.
  for source in irrlicht libpng1.6; do
    if ! dpkg-source -x "$deps/src/$source"_*.dsc "$work/${source%1.6}" >"$work.log" 2>&1; then
      cat "$work.log" >&2
      exit 1
    fi
  done
  rm -f "$work.log"
  say "building libpng and the engine for Windows ($jobs jobs)"
  make -s -f "$here/libpng.mk" SRC="$work/libpng" OUT="$prefix" -j"$jobs"
  make -s -f "$here/engine.mk" SRC="$work/irrlicht" PNG="$prefix" OUT="$prefix" -j"$jobs"
  # The CMake files look for libpng next to the engine's library.
  rm -rf "$work" "$prefix/obj"
  touch "$prefix/.complete"
  say "engine built in $(( $(date +%s) - deps_started )) s: ${prefix#"$root"/}"
fi
# Older builds with another key are of no further use.
for old in "$deps"/engine-*; do
  if [ "$old" != "$prefix" ]; then
    rm -rf "$old"
  fi
done

# --- The data files, from the native build -----------------------------------
if [ ! -f "$native/CMakeCache.txt" ]; then
  native=$out/native
  run_logged "$out/native-configure.log" \
    cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DTESSARA_BUILD_TESTS=OFF \
          -DTESSARA_BUILD_BENCH=OFF
fi
say "generating the data files in ${native#"$root"/}"
run_logged "$out/data.log" cmake --build "$native" --target tessara-data -j "$jobs"

# --- tessara.exe --------------------------------------------------------------
cross=$out/cross
run_logged "$out/cross-configure.log" \
cmake -S "$root" -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DTESSARA_BUILD_TESTS=OFF -DTESSARA_BUILD_BENCH=OFF \
      -DTESSARA_GENERATE_DATA=OFF -DIRRLICHT_STATIC=ON \
      -DIRRLICHT_INCLUDE_DIR="$prefix/include" -DIRRLICHT_LIBRARY="$prefix/lib/libIrrlicht.a" \
      -DIRRLICHT_PNG_LIBRARY="$prefix/lib/libpng16.a"
say "cross-compiling tessara.exe"
run_logged "$out/cross-build.log" cmake --build "$cross" --target tessara -j "$jobs"

# --- The package --------------------------------------------------------------
package=$out/package/tessara-windows
rm -rf "$package" "$package.zip"
mkdir -p "$package"
"$triple-strip" -o "$package/tessara.exe" "$cross/bin/tessara.exe"
cp -r "$native/bin/data" "$package/data"
rm -f "$package/data/.generated"
cp "$native/bin/target256x256.png" "$package/"
(cd "$out/package" && cmake -E tar cf tessara-windows.zip --format=zip tessara-windows)

say "package: ${package#"$root"/} ($(du -sh "$package" | cut -f1)," \
    "tessara.exe $(du -h "$package/tessara.exe" | cut -f1))," \
    "zip $(du -h "$package.zip" | cut -f1); $(( $(date +%s) - started )) s in all"
