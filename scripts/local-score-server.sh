#!/usr/bin/env bash
# A score server on this computer, for trying the game's online scores: a private MariaDB
# server as the current user, with the score tables, a demo player and the game's account, and
# the game's db_* settings written into the user's settings file.
#
#   scripts/local-score-server.sh start    start it (made on first start), write the settings
#   scripts/local-score-server.sh stop     stop it
#   scripts/local-score-server.sh status   say whether it runs
#
# Its data stays in $PD_SCORE_SERVER_DIR (default $XDG_STATE_HOME/plonkety-dobs/score-server,
# else ~/.local/state/plonkety-dobs/score-server) and survives a stop; remove that folder to
# start afresh. It listens on 127.0.0.1 only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/db/server-lib.sh
source "$here/db/server-lib.sh"

state_home=${XDG_STATE_HOME:-}
[[ $state_home == /* ]] || state_home=$HOME/.local/state
dir=${PD_SCORE_SERVER_DIR:-$state_home/plonkety-dobs/score-server}
schema=zeptgames
account=plonks
demo_user=demo
demo_password=demo

# The user's settings file, as the game finds it.
settings_file() {
  if [[ ${XDG_CONFIG_HOME:-} == /* ]]; then
    printf '%s\n' "$XDG_CONFIG_HOME/plonkety-dobs/settings.cfg"
  else
    printf '%s\n' "$HOME/.config/plonkety-dobs/settings.cfg"
  fi
}

running() {
  [[ -f $dir/server.pid ]] && kill -0 "$(<"$dir/server.pid")" 2>/dev/null &&
    pd_db_client "$dir" -e 'SELECT 1' >/dev/null 2>&1
}

# Puts the db_* keys at the top of the settings file (a key below a [section] would be another
# key) and drops their older top-level lines; the rest of the file stays. Written to a temporary
# file and renamed; readable by the user only, since it holds the account's password.
write_settings() {
  local file port=$1 password=$2 tmp
  file=$(settings_file)
  mkdir -p "$(dirname "$file")"
  tmp=$(mktemp "$file.XXXXXX")
  chmod 600 "$tmp"
  {
    echo "; the local score server (scripts/local-score-server.sh)"
    echo "db_host = 127.0.0.1"
    echo "db_port = $port"
    echo "db_user = $account"
    echo "db_password = $password"
    echo "db_schema = $schema"
    if [[ -f $file ]]; then
      awk '
        /^[[:space:]]*\[/ { in_section = 1 }
        /^; the local score server/ { next }
        !in_section && /^[[:space:]]*db_(host|port|user|password|schema)[[:space:]]*[=:]/ { next }
        { print }' "$file"
    fi
  } >"$tmp"
  mv -f "$tmp" "$file"
  echo "Settings written to $file"
}

# A server made before the game's account lost its SELECT on users: the login's procedure, the
# score check and the account's grants as pd_db_setup makes them now.
upgrade() {
  local exists
  exists=$(pd_db_client "$dir" -N -e "SELECT COUNT(*) FROM information_schema.ROUTINES WHERE \
    ROUTINE_SCHEMA = '$schema' AND ROUTINE_NAME = 'dobs_login'") || return 1
  [[ $exists == 0 ]] || return 0
  echo "Bringing the score server up to date: the game's account now logs in through dobs_login."
  sed -n '/^CREATE PROCEDURE/,/;$/p' "$here/db/schema.sql" | pd_db_client "$dir" "$schema" || return 1
  pd_db_client "$dir" "$schema" -e "ALTER TABLE dobs_scores ADD CONSTRAINT score_not_negative CHECK (score >= 0)" ||
    echo "(dobs_scores holds negative scores: they stay, and the table takes new ones too)"
  pd_db_client "$dir" <<SQL
REVOKE ALL PRIVILEGES, GRANT OPTION FROM '$account'@'127.0.0.1';
ALTER USER '$account'@'127.0.0.1' WITH MAX_USER_CONNECTIONS $PD_DB_GAME_CONNECTIONS;
GRANT EXECUTE ON PROCEDURE \`$schema\`.dobs_login TO '$account'@'127.0.0.1';
GRANT INSERT ON \`$schema\`.dobs_scores TO '$account'@'127.0.0.1';
SQL
}

start() {
  local port password fresh=0
  pd_db_tools
  if running; then
    echo "The local score server already runs (port $(<"$dir/port"))."
    return 0
  fi
  mkdir -p "$dir"
  chmod 700 "$dir"
  if [[ ! -d $dir/data/mysql ]]; then
    rm -rf "$dir/data"
    pd_db_install "$dir"
    pd_db_tls "$dir" || echo "No openssl: the server offers no TLS."
    fresh=1
  fi
  port=$(cat "$dir/port" 2>/dev/null || true)
  if [[ ! $port =~ ^[0-9]+$ ]] || (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    port=$(pd_db_free_port)
  fi
  echo "$port" >"$dir/port"
  PD_DB_DETACH=1 pd_db_run "$dir" "$port"
  if ((fresh)); then
    password=$(pd_db_password)
    (umask 077 && echo "$password" >"$dir/account")
    pd_db_setup "$dir" "$schema" "$account" "$password" "$here/db/schema.sql"
    pd_db_client "$dir" "$schema" -e \
      "INSERT INTO users (username, password) VALUES ('$demo_user', MD5('$demo_password'))"
  else
    upgrade
  fi
  password=$(<"$dir/account")
  write_settings "$port" "$password"
  echo "The local score server runs on 127.0.0.1:$port. Log in with \"$demo_user\" / \"$demo_password\"."
  echo "Add players:  $PD_DB_CLIENT --no-defaults --socket=$dir/mysqld.sock --user=$(pd_db_admin_user) $schema" \
    "-e \"INSERT INTO users (username, password) VALUES ('name', MD5('password'))\""
}

stop() {
  if [[ -f $dir/server.pid ]]; then
    pd_db_stop "$dir"
    echo "The local score server is stopped."
  else
    echo "The local score server does not run."
  fi
}

case ${1:-} in
  start) start ;;
  stop) stop ;;
  status)
    if running; then echo "The local score server runs on 127.0.0.1:$(<"$dir/port")."; else echo "The local score server does not run."; fi
    ;;
  *)
    echo "usage: $0 start|stop|status" >&2
    exit 2
    ;;
esac
