/*
 * Defines the single global that GameLayer::create() reads into each new run.
 */
#include "play/ContinueScore.h"

int CONTINUESCORE = 0;
