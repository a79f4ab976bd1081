#!/usr/bin/env bash
# Formats the C++ sources with the pinned clang-format (tools/deps.sh installs it), or with
# --check reports every file that differs and fails, as CI does.
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
command -v "$format" >/dev/null || { echo "format: $format is not installed (make deps)" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/fixtures/')
if [ "${1:-}" = "--check" ]; then
  "$format" --dry-run -Werror "${files[@]}"
  echo "format: ${#files[@]} files as .clang-format wants them"
else
  "$format" -i "${files[@]}"
fi
