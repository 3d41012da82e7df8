/*
 * Defines the global int that applicationDidFinishLaunching sets to 0.
 */
#include "shell/ContinueScore.h"

int CONTINUESCORE = 0;
