#!/bin/sh
# make install and make uninstall.
#   install.sh install BUILD CMAKE PREFIX [DESTDIR]
#   install.sh uninstall BUILD PREFIX [DESTDIR]
#
# An install into PREFIX keeps a manifest of its own beside the guide
# (<docdir>/install-manifest): every file it put there and every directory it
# had to create, as "f <path>" and "d <path>" lines. Uninstalling removes
# those files and then those directories that are empty, and nothing else.
# build/install_manifest.txt cannot serve: every later install from the
# build tree (a test, the package) rewrites it with other paths.
#
# A staged install (DESTDIR set) writes no manifest: its files belong to the
# package made from them.
set -eu
mode=$1
build=$2

fail() {
  printf '%s: %s\n' "make $mode" "$*" >&2
  exit 1
}

absolute() {
  case $1 in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s/%s\n' "$(pwd)" "$1" ;;
  esac
}

# The manifest's path for an install into PREFIX: in the guide's directory,
# as the build configured it.
manifest_for() {
  [ -f "$build/install_docdir.txt" ] || fail "$build is not configured"
  docdir=$(cat "$build/install_docdir.txt")
  case $docdir in
    /*) printf '%s/install-manifest\n' "$docdir" ;;
    *) printf '%s/%s/install-manifest\n' "$1" "$docdir" ;;
  esac
}

install_into() {
  cmake=$1
  prefix=$(absolute "$2")
  manifest=$(manifest_for "$prefix")
  # A trial install into a scratch root tells which files and directories
  # the real one makes; a directory that does not exist yet is one it
  # creates.
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/quip-install.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  DESTDIR=$scratch "$cmake" --install "$build" --prefix "$prefix" >/dev/null
  entries=$(
    cd "$scratch"
    find . ! -type d | sed 's|^\.|f |'
    find . -mindepth 1 -type d | sed 's|^\.||' | while IFS= read -r dir; do
      if [ ! -d "$dir" ]; then printf 'd %s\n' "$dir"; fi
    done
  )
  "$cmake" --install "$build" --prefix "$prefix"
  # An earlier install there may have put files this one does not, or
  # created the directories this one finds: they stay ours.
  if [ -f "$manifest" ]; then
    earlier=$(cat "$manifest")
    entries=$(printf '%s\n%s\n' "$entries" "$earlier" | while IFS= read -r entry; do
      path=${entry#? }
      if [ -e "$path" ] || [ -L "$path" ]; then printf '%s\n' "$entry"; fi
    done)
  fi
  printf '%s\nf %s\n' "$entries" "$manifest" | sort -u >"$manifest.new"
  mv "$manifest.new" "$manifest"
  printf '%s\n' "-- Installed: $manifest (what make uninstall PREFIX=$2 removes)"
}

uninstall_from() {
  prefix=$(absolute "$1")
  manifest=$(manifest_for "$prefix")
  [ -f "$manifest" ] || fail "no $manifest: make install PREFIX=$1 has not installed there"
  files=$(sed -n 's/^f //p' "$manifest")
  # Deepest first, so a directory is empty of its subdirectories when its
  # turn comes.
  dirs=$(sed -n 's/^d //p' "$manifest" | sort -r)
  printf '%s\n' "$files" | while IFS= read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
      rm -f "$path"
      printf '%s\n' "-- Removed: $path"
    fi
  done
  # A directory that holds anything else now stays.
  printf '%s\n' "$dirs" | while IFS= read -r dir; do
    if [ -n "$dir" ] && rmdir "$dir" 2>/dev/null; then printf '%s\n' "-- Removed: $dir/"; fi
  done
}

case $mode in
  install)
    cmake=$3
    prefix=$4
    destdir=${5:-}
    if [ -n "$destdir" ]; then
      DESTDIR=$destdir exec "$cmake" --install "$build" --prefix "$prefix"
    fi
    install_into "$cmake" "$prefix"
    ;;
  uninstall)
    prefix=$3
    destdir=${4:-}
    [ -z "$destdir" ] || fail "a staged install (DESTDIR) keeps no manifest; remove $destdir instead"
    uninstall_from "$prefix"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
