// Audio player records and their place in the game's player list.
#include "engine/audio/audio_player.h"

#include "engine/core/game.h"
#include "engine/core/log.h"

namespace ambervane {

namespace {
void audioPlayerDestroy(Node* node) {
  if (node->scene && node->scene->game) DropFromList(node->scene->game->audioPlayers, node);
}
}  // namespace

AudioPlayer* CreateAudioPlayer(Scene* scene) {
  AudioPlayer* p = CreateNode<AudioPlayer>(scene);
  p->node.destroy = audioPlayerDestroy;
  if (scene && scene->game) scene->game->audioPlayers.push_back(p);
  return p;
}

void AudioPlayer_StopNow(AudioPlayer* player) {
  if (player->playing) Log_NotBuilt("Audio playback (stopping the player's tracks)");
  player->playing = false;
  player->paused = false;
  player->started = false;
}

}  // namespace ambervane
