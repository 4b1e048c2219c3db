#pragma once
// What start-up needs of the playlists: the add-to-playlist sheet behind every "Add To Playlist".

#include "features/playlists/sheets/add_to_playlist_state.h"
