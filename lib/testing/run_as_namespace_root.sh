#!/bin/sh
# Runs test programs with a GoogleTest filter as root of a user namespace that maps only root
# (unshare --user --map-root-user), as some containers run tests: the effective user is 0, but
# a chown to any other user is refused. Exit status 77 where no such namespace can be made.
# usage: run_as_namespace_root.sh FILTER PROGRAM...
filter=$1
shift
if ! unshare --user --map-root-user true 2>/dev/null; then
  echo "SKIPPED: no user namespace can be made here"
  exit 77
fi
for program in "$@"; do
  unshare --user --map-root-user "$program" --gtest_filter="$filter" || exit 1
done
