// The player's animations, sounds, helmet and particle emitters.

#include "engine/render/EffectBase.h"
#include "engine/render/ParticleSprite.h"
#include "game/Player.h"
#include "game/SoundBank.h"

void Player::PlaySound(int id, bool loop) { SoundBank::GetInstance()->Play(id, loop); }

void Player::StopSound(int id) {
  // Existing(): a bank that was never made holds nothing that could be playing.
  if (SoundBank* bank = SoundBank::Existing()) bank->Stop(id);
}

void Player::Attach(Ostrel::SpriteBase& target, std::unique_ptr<Ostrel::EffectBase> effect) {
  target.AddEffect(std::move(effect));
}

void Player::Attach(std::unique_ptr<Ostrel::SpriteBase> child, const std::string& name) {
  AddChild(std::move(child), name);
}

void Player::PlayCharacterAnimation(const wchar_t* name, int32_t mode) {
  animationHalted_ = false;
  PlayAnimation(name, mode);
}

void Player::StopAnimation() {
  // Held on frame 0 by Update until another animation is played on the player; an animation the
  // game screen plays (the smile, the sad face) ends the hold as well.
  SetFrame(0);
  animationHalted_ = true;
  haltedAnimation_ = GetSpriteDef().name;
}

bool Player::IsShowingAnimation(const wchar_t* name) const { return GetSpriteDef().name == name; }

Ostrel::AnimationSprite* Player::Helmet() const {
  return dynamic_cast<Ostrel::AnimationSprite*>(FindChild("helmut"));
}

Ostrel::ParticleSprite* Player::Emitter(const std::string& name) const {
  return dynamic_cast<Ostrel::ParticleSprite*>(FindChild(name));
}

void Player::StartEmitter(const std::string& name) {
  if (Ostrel::ParticleSprite* emitter = Emitter(name)) emitter->GetSystem()->Start();
}

void Player::StopEmitter(const std::string& name) {
  if (Ostrel::ParticleSprite* emitter = Emitter(name)) emitter->GetSystem()->Stop();
}

void Player::StopEmitters() {
  StopEmitter("kick");
  StopEmitter("star");
  StopEmitter("scaffold");
  StopEmitter("farts");
}
