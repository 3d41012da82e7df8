#pragma once
// The score the next play screen starts with: 0 at launch, then written by the level end.
extern int CONTINUESCORE;
