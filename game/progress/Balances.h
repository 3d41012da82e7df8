#pragma once
// The player's balances: the coins and the stock of the two tools (GameData's coins,
// item_01 hammer, item_02 reshuffle). Every model that changes one of them raises the
// one change signal once the change is kept: the shop (a tool bought, the free coin, a
// store pack), the achievement reward and the daily gift. Every screen that shows a
// balance observes the signal, the "ON_UPDATE_TOOLS" notification, and reads the record
// again; nothing else posts it.
namespace balances {

inline constexpr char kChanged[] = "ON_UPDATE_TOOLS";

// Raises the change signal (posts kChanged to the screens).
void Changed();

}  // namespace balances
