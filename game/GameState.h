#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/DelegatedEffect.h"
#include "engine/render/Vector3.h"
#include "engine/state/StateBase.h"
#include "game/BlockEffects.h"
#include "game/GameGlobals.h"
#include "game/GameHooks.h"
#include "game/GamePhase.h"
#include "game/PickupFactory.h"
#include "game/ProjectileManager.h"

namespace Ostrel {
class AnimationSprite;
class InputManager;
class ScrollingSprite;
class TextureSprite;
}  // namespace Ostrel

class BlockFactory;
class DobsLabelComponent;
class LevelLoader;
class Player;
struct GridCell;

// The screen on which the game is played ("game"). It runs the block grid's rules, the level's
// start and end, the timer, the HUD and the pause menu, and owns the player and the gameplay
// objects that live only during play.
//
// Enter and Leave run on the state manager's worker; everything else on the main thread.
class GameState : public Ostrel::StateBase, public GameHooks {
 public:
  GameState();
  ~GameState() override;

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Update(double ms) override;
  void Draw(double ms) override;

  // Block grid (the update pass runs once per Update, in every phase).
  // col -1: a random spawn column; row -1: the top row.
  void SpawnBlock(bool falling, int32_t col, int32_t row, bool fadeIn) override;
  void UpdateGrid();
  void LandBlock(GridCell& cell);
  // dir 0 left, 1 right, 2 down (goal plungers only).
  void PushBlock(GridCell& cell, int32_t dir) override;

  // Destruction, activators and chains.
  // True when the block was destroyed.
  bool CrackBlock(GridCell& cell, int32_t amount) override;
  void DestroyBlock(GridCell& cell, bool dropPickup, bool toss) override;
  void RemoveActivatedBlock(GridCell& cell);
  void TriggerActivator(GridCell& cell);
  void CollectChain(std::vector<GridCell*>& chain, GridCell& from, int32_t type);
  void MultiplyBlock(GridCell& cell);

  // Level start, win and loss.
  // False (after the log line and the message box) when the level could not be loaded.
  bool LoadLevel();
  // The finish of a goal plunger's slide; a direct call passes null.
  void OnLevelWon(Ostrel::DelegatedEffect<GameState>* effect = nullptr);
  void OnGameOver();
  void CreateTrapdoors();
  void CreateOoze();

  // HUD and level timer.
  void CreateHud();
  void RefreshHud(double ms);
  void ShowScaffoldCount(int32_t count) override;
  void UpdateTimer(double ms);

  // Pause menu and restart.
  void ShowPauseMenu();
  void HidePauseMenu();
  void RestartLevel();

  // The player was crushed in grid row `row`: the next falling spawn is the reincarnation block,
  // which comes to rest in that row.
  void RequestReincarnation(int32_t row) override;

  // Read access for the player, the projectiles, tests and the runner.
  GamePhase GetPhase() const override { return phase; }
  double GetTimeLeft() const { return timeLeft; }
  double GetLevelTime() const { return levelTime; }
  double GetIntroTimer() const { return introTimer; }
  Player* GetPlayer() const { return player.get(); }
  BlockEffects& GetBlockEffects() override { return blockEffects; }
  PickupFactory& GetPickupFactory() { return pickupFactory; }
  ProjectileManager& GetProjectiles() { return projectiles; }
  BlockFactory& GetBlockFactory() { return *blockFactory; }
  const std::vector<int32_t>& GetSpawnColumns() const { return spawnColumns; }
  const std::vector<Ostrel::AnimationSprite*>& GetSpritePool() const { return spritePool; }
  bool IsReincarnationPending() const { return reincarnationPending != 0; }
  bool IsReincarnationActive() const { return reincarnationActive != 0; }
  int32_t GetReincarnationRow() const { return reincarnationRow; }
  int32_t GetPauseItem() const { return pauseItem; }
  int32_t GetShownScore() const { return shownScore; }
  // False after a level failed to load, until the next level start.
  bool IsLevelLoaded() const { return levelLoaded_; }

 private:
  friend class GameStateTestAccess;

  void ResetPlayState();
  // The view of the whole field, seen from (0, 32, 1.25).
  void ResetCamera();
  void BuildNotices();
  void BuildPauseMenu();
  void PauseInput(Ostrel::InputManager* input);
  void LeaveTo(const std::wstring& screen);
  // The game ends and the screen hands over to the menus: to "highscore" and "game_complete" the
  // score goes along as the carried score; to any other screen it is cleared, so that the next
  // game starts at 0. A screen that is not registered is replaced by "selectlevel" (when that one
  // is). The screen takes no more input until it is entered again.
  void HandOverToMenus(const std::wstring& screen, int32_t score);
  // The sounds that belong to play again after a pause.
  void ResumeLoopSounds();
  void ShowTimeText();
  void OpenTrapdoors();
  std::wstring LevelTitle(size_t maxChars) const;
  DobsLabelComponent* Notice(const char* name) const;
  void ShowNotice(const char* name, float targetY, float delay);
  void HideNotice(const char* name);
  bool IsNoticeShowing(const char* name) const;
  // Shows p points at the sprite and adds them to the player's score.
  void AwardPoints(int32_t points, Ostrel::Vector3 at);
  void StopSprite(Ostrel::AnimationSprite* sprite);
  void RestartAnimation(Ostrel::AnimationSprite* sprite);
  // Steps of the update pass, in its order, for a cell holding a sprite. The first two return
  // false when the cell's content is gone or the pass is done with it; the move returns the cell
  // the content is recorded in afterwards, or null.
  bool TouchProjectilesAndPlayer(GridCell& cell);
  bool ApplyTimedRules(GridCell& cell, double now);
  void SearchChain(GridCell& cell);
  GridCell* FollowSpriteIntoCell(GridCell& cell);
  void RestFallOrStop(GridCell& cell);
  // A block or pickup sliding sideways stops at the wall or the solid block it reaches.
  void StopAtWallOrBlock(GridCell& cell);
  int32_t PlayerColumn() const;  // trunc((player x + 16 + 640) / 64), the spawn rule's column
  // The column nearest the player's whose cell in `row` is free, or -1.
  int32_t ReincarnationColumn(int32_t row) const;
  void FailLevelLoad(const std::wstring& name);

  // Held through a pointer so that this header needs only its declaration; made with the screen.
  std::unique_ptr<BlockFactory> blockFactory;
  BlockEffects blockEffects;
  PickupFactory pickupFactory;
  ProjectileManager projectiles;
  double spawnTimer = 0.0;
  double levelTime = 0.0;
  double timeLeftAtWin = 0.0;
  double timeLeft = 0.0;
  double bonusStepTimer = 0.0;
  double introTimer = 0.0;
  double furnaceTimer = 0.0;
  int32_t blockSerial = 0;
  int32_t reincarnationRow = 0;
  int32_t pauseItem = -1;
  std::vector<Ostrel::AnimationSprite*> spritePool;  // not owned: the scene owns them
  std::unique_ptr<Ostrel::TextureSprite> background;
  std::unique_ptr<Ostrel::ScrollingSprite> parallax1;
  std::unique_ptr<Ostrel::ScrollingSprite> parallax2;
  std::unique_ptr<LevelLoader> levelLoader;
  std::unique_ptr<Player> player;
  uint8_t reincarnationPending = 0;
  uint8_t reincarnationActive = 0;
  std::vector<int32_t> spawnColumns;
  GamePhase phase = GamePhase::Playing;
  GamePhase phaseBeforePause = GamePhase::Playing;
  int32_t shownWeapon = 0;
  int32_t shownAmmo = 0;
  int32_t shownScore = 0;

  // The last second the timer showed, to sound each second once. Every level start sets it to
  // the level's own first second (at most 60), so one level's end does not bear on the next.
  int32_t lastShownSecond_ = 0;
  // The column the reincarnation block came down in: no other block spawns there while it is in
  // the field.
  int32_t reincarnationCol_ = -1;
  // The frame time the current update runs with (0 while paused): the grid's gravity acts only
  // while time passes.
  double frameMs_ = 0.0;
  bool levelLoaded_ = false;
  // Between Leave and the next Enter: no outcome of the old level may act.
  bool left_ = false;
  // The screen has asked for the next one; main thread only.
  bool handedOver_ = false;
};

// Marks every cell of a type as activated (it vanishes 1200 ms later).
void ActivateCellsOfType(int32_t type);
// True when no cell of the list holds the same sprite.
bool IsNewChainCell(const GridCell& cell, const std::vector<GridCell*>& chain);
// Stops the game's looping sounds (the time bonus's "score" loop included).
void StopLoopSounds();
// Starts a looping sound of the bank, ending a play of it still running first, so that one stop
// always silences it.
void PlayLoopSound(int id);
// HUD texts and sprites: "07" for 7 rounds, "1:05" for 65.5 s, the pickup sprite of a weapon
// (empty for no weapon or a value the player never holds).
std::wstring AmmoText(int32_t ammo);
std::wstring TimeText(double ms);
std::wstring HudWeaponSprite(int32_t weapon);
// Stars for a won level: 3 with at least 70 % of the time left, 2 with at least 30 %, else 1.
int32_t StarRating(double timeLeftAtWin, double levelTime);
// The level's resource name, "level01" to "level48".
std::wstring LevelName(int32_t level);
