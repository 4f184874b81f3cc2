// The prebuilt player's entry: the engine's player with no scripts.
#include "engine/player/player_api.h"

int main(int argc, char** argv) { return AvPlayer_Main(argc, argv); }
