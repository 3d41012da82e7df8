#pragma once
// The "more games" action of the main menu and of the failure panel: the click, then the
// publisher's page in the app store through the bridge. It keeps no state, so any
// screen can offer it without depending on another screen.
void ShowMoreGames();
