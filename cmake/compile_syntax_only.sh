#!/bin/sh
# Runs a compile command for its diagnostics alone and leaves an empty object where the
# command names one, so that the build sees its output and the next build has nothing to do.
object=
previous=
for argument in "$@"; do
  [ "$previous" = "-o" ] && object=$argument
  previous=$argument
done
"$@" -fsyntax-only || exit
[ -z "$object" ] || : >"$object"
