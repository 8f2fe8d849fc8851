#!/bin/sh
# Runs the program's entry with a layout that fails: the failure must be shown in the error box,
# and the process must then end with a failure exit code of its own, not by an abort.
program=$1
output=$("$program" 2>&1)
code=$?
echo "$output"
echo "exit code: $code"
echo "$output" | grep -q "^error box: Resource TFrmMain not found$" || { echo "no error box with the failure"; exit 1; }
[ "$code" -eq 1 ] || { echo "the exit code is not the program's own 1"; exit 1; }
