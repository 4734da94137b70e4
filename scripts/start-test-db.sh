#!/usr/bin/env bash
# Sourced by run-tests.sh: starts a private MariaDB server for the database tests and exports
# where it is. The server runs as the current user (root too) from a temporary folder, listens
# on a free loopback port and its own unix socket, holds the schema of scripts/db/schema.sql and
# the game's least-privilege account, and is stopped when the sourcing shell exits (also on a
# failure or an interrupt). A server that cannot start fails the run with its log.
#
# Exports: PD_TEST_DB_HOST, PD_TEST_DB_PORT, PD_TEST_DB_USER, PD_TEST_DB_PASSWORD,
# PD_TEST_DB_SCHEMA (the game's account over TCP), PD_TEST_DB_ADMIN_SOCKET and
# PD_TEST_DB_ADMIN_USER (an all-privilege account through the socket, no password, for tests
# that inspect rows), PD_TEST_DB_TLS (1 when the server offers TLS), PD_TEST_DB_SERVER (mariadbd),
# PD_TEST_DB_CONNECTIONS (the game's account's connection limit).

_pd_db_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/db/server-lib.sh
source "$_pd_db_here/db/server-lib.sh"

_pd_test_db_stop() {
  if [[ -n ${_PD_TEST_DB_DIR:-} ]]; then
    pd_db_stop "$_PD_TEST_DB_DIR"
    rm -rf "$_PD_TEST_DB_DIR"
    _PD_TEST_DB_DIR=
  fi
  return 0
}

_pd_test_db_start() {
  local dir port attempt schema=pd_test user=pd_game password
  pd_db_tools || return 1
  dir=$(mktemp -d "${TMPDIR:-/tmp}/pd-test-db.XXXXXX") || return 1
  _PD_TEST_DB_DIR=$dir
  pd_db_install "$dir" || return 1
  pd_db_tls "$dir" || echo "MariaDB: no openssl, the test server offers no TLS" >&2
  # A port found free may be taken before the server binds it: try a few.
  for attempt in 1 2 3; do
    port=$(pd_db_free_port) || { echo "MariaDB: no free port" >&2; return 1; }
    if pd_db_run "$dir" "$port" 2>"$dir/start.err"; then break; fi
    if ((attempt == 3)) || ! grep -qi "address already in use\|bind on tcp" "$dir/error.log" 2>/dev/null; then
      cat "$dir/start.err" >&2
      return 1
    fi
    : >"$dir/error.log"
  done
  password=$(pd_db_password) || return 1
  pd_db_setup "$dir" "$schema" "$user" "$password" "$_pd_db_here/db/schema.sql" || { pd_db_log_tail "$dir"; return 1; }

  export PD_TEST_DB_HOST=127.0.0.1 PD_TEST_DB_PORT=$port PD_TEST_DB_USER=$user PD_TEST_DB_PASSWORD=$password
  export PD_TEST_DB_SCHEMA=$schema PD_TEST_DB_ADMIN_SOCKET=$dir/mysqld.sock
  export PD_TEST_DB_ADMIN_USER
  PD_TEST_DB_ADMIN_USER=$(pd_db_admin_user)
  export PD_TEST_DB_SERVER=$PD_DB_SERVER PD_TEST_DB_CONNECTIONS=$PD_DB_GAME_CONNECTIONS
  export PD_TEST_DB_TLS=0
  [[ -f $dir/server-cert.pem ]] && PD_TEST_DB_TLS=1
  echo "MariaDB test server on 127.0.0.1:$port (socket $dir/mysqld.sock, schema $schema)"
}

# Stop the server whenever this shell ends, then run an EXIT trap set before, with the exit
# status it would have seen (the shell is ending: -e no longer matters there).
_pd_db_prev_exit=$(trap -p EXIT)
if [[ -n $_pd_db_prev_exit ]]; then
  _pd_db_prev_exit_words=()
  eval "_pd_db_prev_exit_words=($_pd_db_prev_exit)"
  trap -- "_pd_db_rc=\$?; set +e; _pd_test_db_stop; (exit \$_pd_db_rc); ${_pd_db_prev_exit_words[2]}" EXIT
else
  trap -- _pd_test_db_stop EXIT
fi
# An interrupt ends the shell through its EXIT trap, unless a trap of the caller handles it.
for _pd_db_signal in INT TERM HUP; do
  if [[ -z $(trap -p "$_pd_db_signal") ]]; then
    # shellcheck disable=SC2064
    trap "exit 130" "$_pd_db_signal"
  fi
done
unset _pd_db_signal

if ! _pd_test_db_start; then
  echo "MariaDB: the test database server could not be started; the database tests cannot run." >&2
  _pd_test_db_stop
  # Sourced, the run fails here; run on its own, the script does.
  # shellcheck disable=SC2317
  return 1 2>/dev/null || exit 1
fi
