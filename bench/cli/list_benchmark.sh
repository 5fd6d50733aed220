#!/usr/bin/env bash
# kestrine-dsn list, list --json and show beside one parse of the same odbc.ini by unixODBC
# (odbcinst -q -s), whole processes timed by farm-bench, at 10, 1,000 and 5,000 data sources.
#   bench/cli/list_benchmark.sh [BUILD_DIR] [RUNS]
# Figures only: farm-bench prints min, median and max of each ratio (ours / odbcinst).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/etc" "$work/home"
export ODBCSYSINI=$work/etc ODBCINI=$work/home/.odbc.ini HOME=$work/home TALSETUP_TERMINAL=none
"$build/bin/kestrine-dsn" register --lib-dir "$build/lib" >/dev/null

for count in 10 1000 5000; do
  # Sections as the setup library writes them, and one of another driver in the middle.
  awk -v n="$count" -v lib="$build/lib/libtalclidr.so" 'BEGIN {
    for (i = 1; i <= n; i++) {
      printf "[Source %05d]\nDriver=%s\nDescription=Data source %d\nDBQ=DEMODATA\nOpenMode=0\nTranslationDLL=\nTranslationOption=\n\n", i, lib, i
      if (i == int(n / 2)) printf "[Other]\nDriver=Another Driver\nDatabase=x\n\n"
    }
  }' > "$ODBCINI"
  : > "$work/etc/odbc.ini"
  for command in "list" "list --json" "show 'Source 00001'"; do
    echo "== $count data sources: kestrine-dsn $command / odbcinst -q -s"
    farm-bench -n "$runs" --timeout 600 --vs "odbcinst -q -s" -- sh -c "exec '$build/bin/kestrine-dsn' $command" | grep -v -e '^note' -e '^A/B user' -e '^A/B sys'
  done
done
