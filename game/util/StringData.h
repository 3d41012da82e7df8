#pragma once
// One entry of a string table: id and text point into the table's buffer.

class StringData {
public:
    // Cuts the line in place at its first "=" and drops the text's outer quotes.
    // A line without "=" leaves both pointers null (the caller discards the entry).
    explicit StringData(char* line);

    char* id;
    char* text;
};
