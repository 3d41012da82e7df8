#pragma once
// A small delimited text table: the first line gives only the column count, the second
// names the columns, every further line is a row keyed by its first cell (first key wins).
// No quoting, escaping, trimming or conversion: every cell is a text.
#include <map>
#include <string>
#include <vector>

#include "util/xnCSV_DATA.h"

class xnCSVReader {
public:
    enum XNCSV_TYPE : int {
        XNCSV_COMMA = 0,   // ","
        XNCSV_TAB = 1,     // tab
        XNCSV_MARKER = 2,  // "{@_@}"
    };

    xnCSVReader();
    virtual ~xnCSVReader();

    void SetType(XNCSV_TYPE type) { m_type = type; }
    XNCSV_TYPE GetType() const { return m_type; }

    // False (and nothing changes) for null bytes or a count below 1. The name is not used.
    bool Create(const char* bytes, int count, std::string name);
    // Reads the path with the C library directly (no search paths, no archives).
    bool Create(std::string path);

    // Whole file in a buffer from malloc (caller frees), or null. size: the file length,
    // 0 when the file cannot be opened or read.
    static char* ReadFile(const char* path, int& size);
    // Writes the bytes unchanged; false when nothing could be written completely.
    static bool SaveToFile(std::string path, const char* bytes, int count);

    xnCSV_DATA* FindValue(std::string key);
    std::string FindValue(std::string key, std::string colName);
    xnCSV_DATA* FindValue(int row);
    // Column indexes below 1 give the empty text; the key is reached through the row.
    std::string FindValue(int row, int col);
    std::string FindValue(int row, std::string colName);
    std::string GetColName(int col);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColCount() const { return m_colCount; }

    void Destroy();

    // Steps of Create.
    void NewGetValue(std::string& cell, const int& cutLength, xnCSV_DATA* row);
    bool NewAddValue(xnCSV_DATA* row);
    bool AddValue(std::string key, xnCSV_DATA* row);

    xnCSVReader(const xnCSVReader&) = delete;
    xnCSVReader& operator=(const xnCSVReader&) = delete;

private:
    void EndLine(xnCSV_DATA* row, int lineNumber);
    void NameColumns(const xnCSV_DATA& row);
    void PadRow(xnCSV_DATA* row) const;
    static std::string CellOf(const xnCSV_DATA* row, int col);
    std::string CellNamed(const xnCSV_DATA* row, const std::string& colName) const;

    std::map<std::string, xnCSV_DATA*> m_rowsByKey;
    std::vector<xnCSV_DATA*> m_rows;
    std::map<std::string, int> m_colIndexByName;
    int m_colCount = 0;
    XNCSV_TYPE m_type = XNCSV_COMMA;
};
