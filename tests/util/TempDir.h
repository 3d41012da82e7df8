#pragma once
// Moved to the shared test helpers; kept so tests/engine's include still resolves.
#include "support/TempDir.h"
