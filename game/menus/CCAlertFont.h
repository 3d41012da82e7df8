#pragma once
// The outlined font of the current language, with the English one before the
// string table exists (an alert may be shown by code that runs without it).
const char* AlertLabelFont();
