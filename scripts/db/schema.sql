-- The score database's tables, loaded into the current schema. The game's account reads no
-- table: it may call dobs_login and add rows to dobs_scores (scripts/db/server-lib.sh).
-- users: the service's accounts; password holds the MD5 hex digest of the player's password.
CREATE TABLE users (
  idusers INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  username VARCHAR(255) NOT NULL,
  password CHAR(32) NOT NULL,
  UNIQUE KEY username (username)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- dobs_scores: uploaded final scores, inserted as (0, name, score): 0 takes the next id.
CREATE TABLE dobs_scores (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  name VARCHAR(1024) NOT NULL,
  score INT NOT NULL,
  CONSTRAINT score_not_negative CHECK (score >= 0)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- dobs_login: the row (idusers, username) of the user with this name and password, none when
-- they do not match. It runs with the rights of the account that loads this file, which must
-- keep SELECT on users; it only reads, so a binary log needs nothing more for it.
CREATE PROCEDURE dobs_login(IN p_username TEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin,
                            IN p_password TEXT CHARACTER SET utf8mb4)
  READS SQL DATA
  SQL SECURITY DEFINER
  SELECT idusers, username FROM users WHERE username = p_username AND password = MD5(p_password);
