-- The score database's tables, loaded into the current schema.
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
  score INT NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;
