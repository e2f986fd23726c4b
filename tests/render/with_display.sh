#!/usr/bin/env bash
# Runs a program under a virtual X display when xvfb-run is installed, else as it is (tests that need
# a display then skip). Mesa's llvmpipe gives the virtual display OpenGL ES 3.
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
fi
exec "$@"
