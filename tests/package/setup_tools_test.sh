#!/usr/bin/env bash
# The set-up scripts on a machine that has only a minimal Debian: scripts/deps,
# scripts/web-deps and scripts/windows-deps (its packages) run with a PATH that holds the commands of a minimal install (the
# required packages, apt, git, make, sudo) and, once the script has asked apt-get for
# them, the commands of the packages it asked for. A command the script runs that
# neither provides ends it with "not found", and the test fails. Nothing is installed
# and nothing is fetched: dpkg-query answers that nothing is installed, apt-get only
# notes what it was asked for, and the packages' commands only note that they ran.
# The commands a package brings are read from this machine's package database, where
# make test's set-up has installed them.
set -u
SRC=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -n "$(command -v dpkg-query)" ] || {
  echo "skipped: no Debian package database here"
  exit 77
}
T=$(mktemp -d "${TMPDIR:-/tmp}/vantu6-setup.XXXXXX")
trap 'rm -rf "$T"' EXIT
# What the tools say that the test does not read goes here, never to a system path.
QUIET="$T/quiet.log"
mkdir -p "$T/base" "$T/shim" "$T/pkg" "$T/tree/scripts" "$T/tree/tests/web"
cp "$SRC/scripts/deps" "$SRC/scripts/web-deps" "$SRC/scripts/windows-deps" "$T/tree/scripts/"
cp "$SRC/tests/web/package.json" "$SRC/tests/web/package-lock.json" "$T/tree/tests/web/"

# The commands a package installs, one name a line.
commands_of() {
  dpkg -L "$1" 2>>"$QUIET" | grep -E '^(/usr)?/s?bin/[^/]+$' | sed 's|.*/||'
}

# A minimal Debian: the required packages with apt, and what a newcomer has added.
base=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Priority} ${Essential}\n' |
  awk '$1 == "ii" && ($3 == "required" || $4 == "yes") { print $2 }')
for p in $base apt git make sudo ca-certificates; do
  for c in $(commands_of "$p"); do
    real=$(command -v "$c") && ln -sf "$real" "$T/base/$c"
  done
done
# Names given by the alternatives system (awk for mawk ...), where a base command is behind them.
for a in /etc/alternatives/*; do
  target=$(readlink -f "$a") && [ -e "$T/base/${target##*/}" ] && [ ! -e "$T/base/${a##*/}" ] && ln -s "$target" "$T/base/${a##*/}"
done
[ -e "$T/base/sh" ] && [ -e "$T/base/grep" ] || fail "cannot tell a minimal Debian's commands (no sh or grep among them)"

# The package tools, as described above. A package that this machine has from
# elsewhere is stood in for by the one installed that provides its name.
cat >"$T/shim/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$T/shim/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
# The apt-get stand-in looks things up with the machine's own tools.
cat >"$T/shim/apt-get" <<EOF
#!/bin/sh
PATH="$PATH"
echo "apt-get \$*" >>"$T/ran.log"
[ "\$1" = install ] || exit 0
for p in "\$@"; do
  case "\$p" in -*|install) continue ;; esac
  echo "\$p" >>"$T/installed.log"
  names=\$(dpkg -L "\$p" 2>>"$QUIET" | grep -E '^(/usr)?/s?bin/[^/]+\$' | sed 's|.*/||')
  if ! dpkg-query -W -f='\${db:Status-Abbrev}' "\$p" 2>>"$QUIET" | grep -q '^ii'; then
    for q in \$(dpkg-query -W -f='\${Package} \${Provides}\n' | awk -v p="\$p" '{ for (i = 2; i <= NF; ++i) { sub(",", "", \$i); if (\$i == p) print \$1 } }'); do
      names="\$names \$(dpkg -L "\$q" 2>>"$QUIET" | grep -E '^(/usr)?/s?bin/[^/]+\$' | sed 's|.*/||')"
    done
  fi
  for c in \$names; do
    printf '#!/bin/sh\necho "%s \$*" >>"%s"\n' "\$c" "$T/ran.log" >"$T/pkg/\$c"
    chmod +x "$T/pkg/\$c"
  done
done
EOF
chmod +x "$T/shim/"*

# Each way the scripts are run, and a command it must reach at its end.
cases=(
  "deps play|apt-get install"
  "deps test|apt-get install"
  "web-deps --build|apt-get install"
  "web-deps|npm ci"
  "windows-deps --packages|apt-get install"
)
for c in "${cases[@]}"; do
  run=${c%%|*} want=${c#*|}
  rm -f "$T/pkg/"* "$T/ran.log" "$T/installed.log"
  rm -rf "$T/tree/tests/web/node_modules"
  # shellcheck disable=SC2086
  out=$(cd "$T" && env -i PATH="$T/shim:$T/pkg:$T/base" HOME="$T" tree/scripts/$run 2>&1) ||
    fail "scripts/$run on a minimal Debian: $out"
  grep -q "^$want" "$T/ran.log" 2>>"$QUIET" || fail "scripts/$run did not run '$want' (it ran: $(cat "$T/ran.log" 2>>"$QUIET"))"
  echo "scripts/$run: installs $(tr '\n' ' ' <"$T/installed.log")"
done
echo "PASS: the set-up scripts run on a minimal Debian with only what they install"
