/*
 * Splits a byte buffer into cells in one forward pass and routes finished rows by line number: the
 * first sets the column count, the second fills the name-to-index map, later ones are padded and
 * stored. A stored row sits in two containers, a vector in file order that is used to delete it
 * and a map by key that only borrows it. The text lookups end in CellOf, so a missing row or
 * column reads as empty text. The separator type must be set before Create, which reads it once.
 */
#include "util/xnCSVReader.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
const char* separatorFor(xnCSVReader::XNCSV_TYPE type) {
    switch (type) {
        case xnCSVReader::XNCSV_TAB: return "\t";
        case xnCSVReader::XNCSV_MARKER: return "{@_@}";
        default: return ",";
    }
}

bool endsWith(const std::string& text, const char* tail, size_t tailLength) {
    return text.size() >= tailLength && std::memcmp(text.data() + text.size() - tailLength, tail, tailLength) == 0;
}
}  // namespace

xnCSVReader::xnCSVReader() = default;

xnCSVReader::~xnCSVReader() { Destroy(); }

bool xnCSVReader::Create(const char* bytes, int count, std::string /*name*/) {
    if (!bytes || count < 1) return false;
    const char* separator = separatorFor(m_type);
    const size_t separatorLength = std::strlen(separator);
    const int separatorCut = static_cast<int>(separatorLength);

    std::string cell;
    xnCSV_DATA* row = new xnCSV_DATA();
    int lineNumber = 0;
    bool endedWithLineEnd = false;
    // Cheap gate for the loop: with the marker, only a '}' can finish a separator, so other bytes
    // except line ends skip the full comparison.
    const char separatorLast = separator[separatorLength - 1];
    for (int i = 0; i < count; ++i) {
        const char byte = bytes[i];
        cell.push_back(byte);
        // The cell is tested after every byte, so a terminator or separator can only
        // have just been completed: testing the end is enough and keeps parsing linear.
        if (byte != '\n' && byte != separatorLast) continue;
        int lineEndLength = 0;
        // The cell still holds its terminator, so "5\r\n" is cut by 2 and "5\n" by 1, both leaving
        // "5".
        if (byte == '\n') lineEndLength = endsWith(cell, "\r\n", 2) ? 2 : 1;

        if (lineEndLength > 0) {
            NewGetValue(cell, lineEndLength, row);
            EndLine(row, lineNumber);
            row = new xnCSV_DATA();
            cell.clear();
            ++lineNumber;
            endedWithLineEnd = (i == count - 1);
        } else if (separatorLength == 1 || endsWith(cell, separator, separatorLength)) {
            NewGetValue(cell, separatorCut, row);
            cell.clear();
        }
    }

    // Without this case, data ending in a line end would gain an extra row with an empty key.
    if (endedWithLineEnd) {
        delete row;  // the empty row opened by the final line end
    } else {
        // Data ending without a line end: the rest is a data row whatever the line number.
        row->values.push_back(cell);
        PadRow(row);
        NewAddValue(row);
    }
    return true;
}

// Takes over the row: the first two lines are read and deleted, any later one goes to NewAddValue,
// which stores or deletes it.
void xnCSVReader::EndLine(xnCSV_DATA* row, int lineNumber) {
    if (lineNumber == 0) {
        m_colCount = static_cast<int>(row->values.size());
        delete row;
    } else if (lineNumber == 1) {
        NameColumns(*row);
        delete row;
    } else {
        PadRow(row);
        NewAddValue(row);
    }
}

// An unnamed column gets a name from its zero-based index, so an empty third cell becomes
// "_col_2".
void xnCSVReader::NameColumns(const xnCSV_DATA& row) {
    m_colIndexByName.clear();
    for (size_t n = 0; n < row.values.size(); ++n) {
        std::string name = row.values[n];
        if (name.empty()) {
            char generated[32];
            std::snprintf(generated, sizeof generated, "_col_%d", static_cast<int>(n));
            name = generated;
        }
        m_colIndexByName.emplace(name, static_cast<int>(n));  // the first column keeps a name
    }
}

// Only ever lengthens: with 4 columns, a row of 2 cells gains 2 empty ones, while a row of 6 keeps
// all 6.
void xnCSVReader::PadRow(xnCSV_DATA* row) const {
    if (m_colCount > 0 && row->values.size() < static_cast<size_t>(m_colCount))
        row->values.resize(static_cast<size_t>(m_colCount));
}

// Drops the separator or terminator from the cell's end, then moves the rest into the row and
// leaves the cell empty for reuse.
void xnCSVReader::NewGetValue(std::string& cell, const int& cutLength, xnCSV_DATA* row) {
    if (!row || cutLength < 0 || cell.size() < static_cast<size_t>(cutLength)) return;
    cell.resize(cell.size() - static_cast<size_t>(cutLength));
    row->values.push_back(std::move(cell));
    cell.clear();  // a moved-from text is valid but unspecified
}

// Owns the row from here on: one that AddValue refuses, such as a row with a repeated key, is
// deleted.
bool xnCSVReader::NewAddValue(xnCSV_DATA* row) {
    if (!row) return false;
    if (!row->values.empty() && AddValue(row->values[0], row)) return true;
    delete row;
    return false;
}

// On false the row remains the caller's to free. The key goes in first, so a duplicate changes
// neither container nor the row's index.
bool xnCSVReader::AddValue(std::string key, xnCSV_DATA* row) {
    if (!row) return false;
    // One look-up: the insert itself reports a key that is already taken.
    if (!m_rowsByKey.emplace(std::move(key), row).second) return false;
    row->index = static_cast<int>(m_rows.size());
    m_rows.push_back(row);
    return true;
}

bool xnCSVReader::Create(std::string path) {
    if (path.empty()) return false;
    int size = 0;
    char* bytes = ReadFile(path.c_str(), size);
    if (!bytes) return false;
    const bool created = Create(bytes, size, path);
    std::free(bytes);
    return created;
}

// size is set only after a complete read, so it stays 0 on every path that returns null.
char* xnCSVReader::ReadFile(const char* path, int& size) {
    size = 0;
    if (!path || !*path) return nullptr;
    FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    char* bytes = nullptr;
    long length = -1;
    // A folder opens too on some systems; only a regular file has a length worth reading.
    struct stat info {};
    const bool regular = ::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    // A failed measurement leaves length at -1 and an empty file gives 0; neither passes the check
    // below, so both return null.
    if (regular && std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    // A length an int cannot hold, or one that cannot be read in full, is a failed read.
    if (length > 0 && length <= INT_MAX && std::fseek(file, 0, SEEK_SET) == 0) {
        bytes = static_cast<char*>(std::malloc(static_cast<size_t>(length)));
        if (bytes && std::fread(bytes, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length)) {
            size = static_cast<int>(length);
        } else {
            std::free(bytes);
            bytes = nullptr;
        }
    }
    std::fclose(file);
    return bytes;
}

bool xnCSVReader::SaveToFile(std::string path, const char* bytes, int count) {
    if (count <= 0 || !bytes || path.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count);
    // Closing flushes buffered bytes, so a write error may show up only here.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

xnCSV_DATA* xnCSVReader::FindValue(std::string key) {
    auto found = m_rowsByKey.find(key);
    return found == m_rowsByKey.end() ? nullptr : found->second;
}

xnCSV_DATA* xnCSVReader::FindValue(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
    return m_rows[static_cast<size_t>(row)];
}

std::string xnCSVReader::CellOf(const xnCSV_DATA* row, int col) {
    if (!row || col < 0 || static_cast<size_t>(col) >= row->values.size()) return std::string();
    return row->values[static_cast<size_t>(col)];
}

std::string xnCSVReader::FindValue(int row, int col) {
    if (col < 1) return std::string();
    return CellOf(FindValue(row), col);
}

std::string xnCSVReader::CellNamed(const xnCSV_DATA* row, const std::string& colName) const {
    auto column = m_colIndexByName.find(colName);
    if (!row || column == m_colIndexByName.end()) return std::string();
    return CellOf(row, column->second);
}

std::string xnCSVReader::FindValue(int row, std::string colName) { return CellNamed(FindValue(row), colName); }

std::string xnCSVReader::FindValue(std::string key, std::string colName) {
    return CellNamed(FindValue(std::move(key)), colName);
}

// Scans the entries because the map is ordered by name. A column whose name was already taken has
// no entry and gives empty text.
std::string xnCSVReader::GetColName(int col) {
    for (const auto& entry : m_colIndexByName)
        if (entry.second == col) return entry.first;
    return std::string();
}

// Rows are deleted through the vector alone, since the map holds the same pointers. Row pointers
// handed out by FindValue dangle afterwards.
void xnCSVReader::Destroy() {
    m_rowsByKey.clear();
    m_colIndexByName.clear();
    for (xnCSV_DATA* row : m_rows) delete row;
    m_rows.clear();
}
