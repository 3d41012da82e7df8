#pragma once
// The level's save point in the progress record: the board, level, scores and icons
// written as one batch of the store, or not at all.
#include "rules/RunModel.h"

class DialogLayer;

namespace play {

// Writes the save point through the pause dialog that shows it, in one batch. The record
// in memory keeps its previous values when the store refuses the batch, so a later save
// of the record (the sound toggle) cannot set the flag over a board never written.
bool StoreSavePoint(const rules::SavePoint& point, DialogLayer& dialog);

// A level whose result is decided is never continued: the saved board of the run goes.
void DropSavePoint();

}  // namespace play
