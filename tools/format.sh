#!/usr/bin/env bash
# Formats every C++ file of the repository with the committed .clang-format.
# --check: changes nothing, lists the files that drift from it and fails when there are any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == --check ]]; then
  drifting=()
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || drifting+=("$f")
  done
  if ((${#drifting[@]} > 0)); then
    echo "These files drift from .clang-format (tools/format.sh fixes them):"
    printf '  %s\n' "${drifting[@]}"
    exit 1
  fi
  echo "format: ${#files[@]} files keep .clang-format"
else
  clang-format -i "${files[@]}"
fi
