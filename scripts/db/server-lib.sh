# shellcheck shell=bash
# Shared by start-test-db.sh (sourced into the test run) and local-score-server.sh: starts a
# private MariaDB server as the current user, with its data, unix socket and logs in one folder
# and TCP on loopback only. Functions only; every one returns non-zero on failure and prints why.
# Safe under `set -euo pipefail`: failures are checked, never left to -e.

# The first program of the list found on PATH or at the given absolute paths.
pd_db_find() {
  local name
  for name in "$@"; do
    if [[ $name == /* ]]; then
      [[ -x $name ]] && { printf '%s\n' "$name"; return 0; }
    elif command -v "$name" >/dev/null 2>&1; then
      command -v "$name"
      return 0
    fi
  done
  return 1
}

# Sets PD_DB_SERVER, PD_DB_INSTALL and PD_DB_CLIENT.
pd_db_tools() {
  PD_DB_SERVER=$(pd_db_find mariadbd mysqld /usr/sbin/mariadbd /usr/sbin/mysqld /usr/libexec/mariadbd \
    /usr/libexec/mysqld) || { echo "MariaDB: no server program (mariadbd) found" >&2; return 1; }
  PD_DB_INSTALL=$(pd_db_find mariadb-install-db mysql_install_db /usr/bin/mariadb-install-db \
    /usr/bin/mysql_install_db /usr/scripts/mariadb-install-db) ||
    { echo "MariaDB: no mariadb-install-db found" >&2; return 1; }
  PD_DB_CLIENT=$(pd_db_find mariadb mysql) || { echo "MariaDB: no client program (mariadb) found" >&2; return 1; }
}

# A loopback TCP port nobody listens on now.
pd_db_free_port() {
  if command -v python3 >/dev/null 2>&1; then
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' && return 0
  fi
  local port tries=0
  while ((tries++ < 50)); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      printf '%s\n' "$port"
      return 0
    fi
  done
  return 1
}

# The account the server runs as: root must say so, anyone else is the default.
pd_db_user_args() {
  if [[ $(id -u) == 0 ]]; then printf '%s\n' "--user=root"; fi
}

# The admin account: the current user, logged in through the socket by its system identity.
pd_db_admin_user() { id -un; }

# pd_db_client <dir> [args...]: the client as admin through the folder's socket.
pd_db_client() {
  local dir=$1
  shift
  "$PD_DB_CLIENT" --no-defaults --socket="$dir/mysqld.sock" --user="$(pd_db_admin_user)" "$@"
}

pd_db_log_tail() {
  local dir=$1
  echo "---- MariaDB log ($dir/error.log), last lines:" >&2
  tail -n 40 "$dir/error.log" >&2 2>/dev/null || echo "(no log written)" >&2
  echo "----" >&2
}

# pd_db_install <dir>: a fresh data folder in <dir>/data.
pd_db_install() {
  local dir=$1 args
  mkdir -p "$dir/data" "$dir/tmp" || return 1
  args=$(pd_db_user_args)
  if ! "$PD_DB_INSTALL" --no-defaults ${args:+"$args"} --datadir="$dir/data" --auth-root-authentication-method=socket \
    --skip-test-db >"$dir/install.log" 2>&1; then
    echo "MariaDB: mariadb-install-db failed:" >&2
    tail -n 30 "$dir/install.log" >&2
    return 1
  fi
}

# pd_db_tls <dir>: a self-signed certificate for the server, when openssl is at hand.
pd_db_tls() {
  local dir=$1
  command -v openssl >/dev/null 2>&1 || return 1
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" -keyout "$dir/server-key.pem" \
    -out "$dir/server-cert.pem" >"$dir/tls.log" 2>&1
}

# pd_db_run <dir> <port>: starts the server in the background, waits until it answers.
# Sets PD_DB_PID. On failure the server is stopped and its log tail printed.
pd_db_run() {
  local dir=$1 port=$2 args tls=() waited=0
  args=$(pd_db_user_args)
  if [[ -f $dir/server-cert.pem ]]; then
    tls=(--ssl-cert="$dir/server-cert.pem" --ssl-key="$dir/server-key.pem")
  fi
  # PD_DB_DETACH=1: in a session of its own, so that closing the terminal does not end it.
  local detach=()
  if [[ ${PD_DB_DETACH:-0} == 1 ]] && command -v setsid >/dev/null 2>&1; then detach=(setsid); fi
  "${detach[@]}" "$PD_DB_SERVER" --no-defaults ${args:+"$args"} --datadir="$dir/data" --tmpdir="$dir/tmp" \
    --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" \
    --port="$port" --bind-address=127.0.0.1 --skip-name-resolve --skip-log-bin \
    --innodb-buffer-pool-size=32M --innodb-log-file-size=16M --max-connections=200 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_bin "${tls[@]}" </dev/null >/dev/null 2>&1 &
  PD_DB_PID=$!
  echo "$PD_DB_PID" >"$dir/server.pid"
  while ! pd_db_client "$dir" -e 'SELECT 1' >/dev/null 2>&1; do
    if ! kill -0 "$PD_DB_PID" 2>/dev/null; then
      echo "MariaDB: the server ended while starting" >&2
      pd_db_log_tail "$dir"
      return 1
    fi
    if ((waited++ > 600)); then
      echo "MariaDB: the server did not answer within 60 s" >&2
      pd_db_log_tail "$dir"
      pd_db_stop "$dir"
      return 1
    fi
    sleep 0.1
  done
}

# pd_db_stop <dir>: ends the server of that folder (its recorded process) and waits for it.
pd_db_stop() {
  local dir=$1 pid waited=0
  [[ -f $dir/server.pid ]] || return 0
  pid=$(<"$dir/server.pid")
  [[ $pid =~ ^[0-9]+$ ]] || return 0
  kill -TERM "$pid" 2>/dev/null || { rm -f "$dir/server.pid"; return 0; }
  while kill -0 "$pid" 2>/dev/null && ((waited++ < 300)); do sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$dir/server.pid"
}

# The most connections the game's account may hold at once.
PD_DB_GAME_CONNECTIONS=50

# pd_db_setup <dir> <schema> <game user> <game password> <schema file>: the schema, its tables and
# the game's account, which may only call dobs_login and add scores, on a limited number of
# connections.
pd_db_setup() {
  local dir=$1 schema=$2 user=$3 password=$4 file=$5
  [[ $schema =~ ^[A-Za-z0-9_]+$ && $user =~ ^[A-Za-z0-9_]+$ && $password =~ ^[A-Za-z0-9]+$ ]] ||
    { echo "MariaDB: schema, account and password must be letters and digits" >&2; return 1; }
  pd_db_client "$dir" -e "CREATE DATABASE \`$schema\` CHARACTER SET utf8mb4 COLLATE utf8mb4_bin" ||
    { echo "MariaDB: could not create the schema" >&2; return 1; }
  pd_db_client "$dir" "$schema" <"$file" || { echo "MariaDB: could not load $file" >&2; return 1; }
  pd_db_client "$dir" <<SQL || { echo "MariaDB: could not create the game's account" >&2; return 1; }
CREATE USER '$user'@'127.0.0.1' IDENTIFIED BY '$password' WITH MAX_USER_CONNECTIONS $PD_DB_GAME_CONNECTIONS;
GRANT EXECUTE ON PROCEDURE \`$schema\`.dobs_login TO '$user'@'127.0.0.1';
GRANT INSERT ON \`$schema\`.dobs_scores TO '$user'@'127.0.0.1';
SQL
}

# A random password of 24 hex digits.
pd_db_password() {
  local hex
  hex=$(od -An -tx1 -N12 /dev/urandom | tr -d ' \n') || return 1
  printf '%s\n' "$hex"
}
