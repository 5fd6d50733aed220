#!/usr/bin/env bash
# Runs kestrine-dsn's commands one after the other in a private sandbox (its own odbcinst.ini,
# odbc.ini files, home and engine data folder under a temporary folder) and prints a Markdown
# table: each command, its exit status, what it printed (standard output and standard error,
# the first lines of a long output) and the lines it changed in the user's and the system
# odbc.ini.
#   scripts/transcripts.sh [BUILD_DIR] > docs/kestrine-dsn-transcripts.md
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
root=$PWD
build=$(cd "${1:-build}" && pwd) || { echo "usage: scripts/transcripts.sh [BUILD_DIR]" >&2; exit 2; }
[ -x "$build/bin/kestrine-dsn" ] || { echo "no $build/bin/kestrine-dsn: build the project first" >&2; exit 2; }

sandbox=$(mktemp -d)
trap 'kestrine-dsn engine stop >/dev/null 2>&1; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/etc" "$sandbox/home" "$sandbox/files"
export ODBCSYSINI=$sandbox/etc ODBCINI=$sandbox/home/.odbc.ini HOME=$sandbox/home KSTR_DATA_DIR=$sandbox/data
export TALSETUP_TERMINAL=none PATH=$build/bin:$PATH SANDBOX=$sandbox BUILD=$build
cd "$sandbox/files" || exit 1

max_lines=10 head_lines=6 tail_lines=3
user_ini=$ODBCINI
system_ini=$ODBCSYSINI/odbc.ini

# The sandbox's and the build's folders read the same on every run.
neutral() { sed -e "s|$sandbox|\$SANDBOX|g" -e "s|$build|\$BUILD|g" -e "s|$root|\$REPO|g"; }

joined() { sed 's/$/<br>/' | tr -d '\n' | sed 's/<br>$//'; }

# Text for one table cell: HTML-escaped, the pipe escaped, lines joined with <br>, the first
# $head_lines and the last $tail_lines lines of a longer text, and the count of the rest.
cell() {
    local text count
    text=$(neutral | sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/|/\\|/g' -e 's/`/\&#96;/g')
    [ -z "$text" ] && { printf '–'; return; }
    count=$(printf '%s\n' "$text" | wc -l)
    if [ "$count" -le "$max_lines" ]; then
        printf '%s\n' "$text" | joined
    else
        printf '%s<br>… (%d more lines) …<br>%s' "$(printf '%s\n' "$text" | head -n "$head_lines" | joined)" \
            $((count - head_lines - tail_lines)) "$(printf '%s\n' "$text" | tail -n "$tail_lines" | joined)"
    fi
}

# The lines of one file that changed, "+" added and "-" removed, after the file's label.
changed_lines() {
    local label=$1 before=$2 after=$3
    diff -U0 "$before" "$after" | grep -v -e '^---' -e '^+++' -e '^@@' | sed "s|^|$label: |"
}

snapshot() {
    local into=$1
    mkdir -p "$into"
    if [ -f "$user_ini" ]; then cp "$user_ini" "$into/user"; else : > "$into/user"; fi
    if [ -f "$system_ini" ]; then cp "$system_ini" "$into/system"; else : > "$into/system"; fi
}

# One row: the command as shown, run by bash with standard input from /dev/null unless the
# command redirects it itself.
row() {
    local command=$1 status output changes
    snapshot "$sandbox/before"
    output=$(bash -c "$command" < /dev/null 2>&1)
    status=$?
    snapshot "$sandbox/after"
    changes=$( { changed_lines user "$sandbox/before/user" "$sandbox/after/user"
                 changed_lines system "$sandbox/before/system" "$sandbox/after/system"; } )
    printf '| `%s` | %d | %s | %s |\n' "$command" "$status" \
        "$(printf '%s' "$output" | cell)" "$(printf '%s' "$changes" | cell)"
}

# A section heading and the table's head.
part() {
    printf '\n### %s\n\n' "$1"
    printf '| Command | Exit | Output (stdout and stderr) | odbc.ini lines changed |\n'
    printf '|---|---|---|---|\n'
}

# Quiet setup steps, not part of the table.
kestrine-dsn register --lib-dir "$build/lib" > /dev/null || { echo "register failed" >&2; exit 1; }

cat > reserved.ini <<'EOF'
[ODBC Data Sources]
FromA = Kestrine ODBC Engine Interface
FromB = Kestrine ODBC Engine Interface

[ODBC]
Trace = No

[Default]
Driver = Kestrine ODBC Engine Interface

[FromA]
DBQ = DEMODATA
Description = First from a file

[FromB]
DBQ = DEMODATA
OpenMode = read-only
EOF
cat > badkey.ini <<'EOF'
[FromGood]
DBQ = DEMODATA

[FromBad]
DBQ = DEMODATA
Bogus = 1
EOF
cat > stdin.ini <<'EOF'
[FromStdin]
DBQ = DEMODATA
Description = Read from standard input
EOF
cat > other-driver.ini <<'EOF'
[Ledger]
Driver = SQLite3
Database = /var/lib/ledger.db
Password = s3cret
EOF
# Five of the fleet's sites stored already, with another description.
for i in 01 02 03 04 05; do
    printf '[Site%s]\nDBQ = DEMODATA\nDescription = old site %s\n\n' "$i" "$i"
done > seed.ini
for i in $(seq -w 1 50); do
    printf '[Site%s]\nDBQ = DEMODATA\nDescription = Fleet site %s\n\n' "$i" "$i"
done > fleet.ini
head -n $((45 * 4)) fleet.ini > fleet45.ini

printf '# kestrine-dsn, command by command\n\n'
printf 'Made by `scripts/transcripts.sh`, which runs each command below in order in a private sandbox\n'
printf '(its own `ODBCSYSINI`, `ODBCINI`, `HOME` and `KSTR_DATA_DIR` under a temporary folder, shown as\n'
printf '`$SANDBOX`; the build folder is `$BUILD`, the driver registered with `kestrine-dsn register\n'
printf -- '--lib-dir $BUILD/lib`), with standard input from `/dev/null`, and diffs the user'"'"'s and the\n'
printf 'system odbc.ini before and after each command. An output of more than %d lines shows its first %d\nand its last %d lines.\n' "$max_lines" "$head_lines" "$tail_lines"
printf 'The files the commands read are in `$SANDBOX/files`: `fleet.ini` has the 50 sections Site01 to\n'
printf 'Site50, `fleet45.ini` the first 45 of them, `seed.ini` stores Site01 to Site05 with another description.\n'

part "add: a new name, the same again, a stored name, --replace"
row 'kestrine-dsn add Sales DBQ=DEMODATA "Description=Sales figures"'
row 'kestrine-dsn add Sales DBQ=DEMODATA "Description=Sales figures"'
row 'kestrine-dsn add Sales DBQ=DEMODATA "Description=Sales figures" OpenMode=1'
row 'kestrine-dsn add --replace Sales DBQ=DEMODATA "Description=Sales figures" OpenMode=1'
row 'odbcinst -i -s -f other-driver.ini'
row 'kestrine-dsn add Ledger DBQ=DEMODATA'

part "Keys and values: bad keys, OpenMode by name"
row 'kestrine-dsn add Bad DBQ=DEMODATA Bogus=1'
row 'kestrine-dsn add Bad DBQ=DEMODATA OpenMode=7'
row 'kestrine-dsn add Bad DBQ=DEMODATA OpenMode=abc'
row 'kestrine-dsn add ReadOnly DBQ=DEMODATA OpenMode=read-only'
row 'kestrine-dsn add Fast DBQ=DEMODATA OpenMode=Accelerated'

part "add --from: reserved sections, a bad key, standard input"
row 'kestrine-dsn add --from reserved.ini'
row 'kestrine-dsn add --from badkey.ini'
row 'kestrine-dsn add --from - < stdin.ini'

part "show and list"
row 'kestrine-dsn show Sales'
row 'kestrine-dsn show Ledger'
row 'kestrine-dsn show Sales --json'
row 'kestrine-dsn show Nosuch'
row 'kestrine-dsn list'
row 'kestrine-dsn list --json'

part "apply on a fleet of 50 data sources"
row 'kestrine-dsn add --from seed.ini'
row 'kestrine-dsn apply --check fleet.ini'
row 'kestrine-dsn apply fleet.ini'
row 'kestrine-dsn apply --check fleet.ini'
row 'kestrine-dsn apply fleet.ini'
row 'kestrine-dsn apply --check --prune fleet45.ini'
row 'kestrine-dsn apply --prune --detailed-exitcode fleet45.ini'
row 'kestrine-dsn apply --check --prune fleet45.ini'
row 'kestrine-dsn apply --detailed-exitcode fleet45.ini'
row 'kestrine-dsn list --names'

part "apply --check makes the run's lookups and refusals"
row 'printf "[Site08]\nDBQ = NOSUCHDATABASE\n[Site99]\nDBQ = DEMODATA\n" > unknown.ini'
row 'kestrine-dsn apply --check unknown.ini'
row 'kestrine-dsn apply unknown.ini'
row 'kestrine-dsn apply --check nosuch.ini'

part "rename"
row 'kestrine-dsn add Old DBQ=DEMODATA "Description=Kept in the rename" OpenMode=1'
row 'kestrine-dsn add Taken DBQ=DEMODATA'
row 'kestrine-dsn rename Old New'
row 'kestrine-dsn rename New Taken'
row 'kestrine-dsn rename --replace New Taken'
row 'kestrine-dsn rename Taken 9Lives'
row 'kestrine-dsn rename Ledger Books'
row 'kestrine-dsn show Taken'

part "Scopes and options before the verb"
row 'kestrine-dsn add --system Everyone DBQ=DEMODATA'
row 'kestrine-dsn configure Everyone "Description=Changed"'
row 'kestrine-dsn --system configure Everyone "Description=Changed"'
row 'kestrine-dsn --system list'
row 'kestrine-dsn add --dialog Asked DBQ=DEMODATA'

part "One reason: no system odbc.ini, no engine"
row 'mv $SANDBOX/etc/odbc.ini $SANDBOX/odbc.ini.kept'
row 'kestrine-dsn add --system Shared DBQ=DEMODATA'
row 'mv $SANDBOX/odbc.ini.kept $SANDBOX/etc/odbc.ini'
row 'kestrine-dsn add --system Shared DBQ=DEMODATA'

part "The engine"
row 'kestrine-dsn engine status'
row 'kestrine-dsn engine stop'
row 'kestrine-dsn engine status'
row 'isql -v Site01 < /dev/null'
row 'kestrine-dsn add Offline DBQ=DEMODATA'
row 'kestrine-dsn engine status'
row 'kestrine-dsn engine stop'
row 'kestrine-dsn configure Offline "Description=No engine"'
row 'kestrine-dsn engine start'
row 'kestrine-dsn engine status'
row 'isql -v Site01 < /dev/null'
row 'kestrine-dsn engine stop'

part "Version and help"
row 'kestrine-dsn -V'
row 'kestrine-dsn version'
row 'kestrine-dsn --version'
row 'kestrine-dsn help add'
row 'kestrine-dsn help nosuch'
row 'kestrine-dsn help > /dev/full'
row 'kestrine-dsn list > /dev/full'

part "register and unregister"
row 'kestrine-dsn register --lib-dir $BUILD/lib'
row 'kestrine-dsn unregister'
row 'kestrine-dsn unregister'
row 'kestrine-dsn list'
row 'kestrine-dsn register --lib-dir $BUILD/lib'
