/*
 * Sends the signal without any values, so observers must read the record themselves.
 */
#include "progress/Balances.h"

#include "engine/NotificationCenter.h"

namespace balances {

void Changed() { engine::NotificationCenter::getInstance()->postNotification(kChanged); }

}  // namespace balances
