#pragma once
// The more-games button (main menu, and the play screen's failure panel): the click,
// then the publisher's page in the app store.
void ShowMoreGames();
