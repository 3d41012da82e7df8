#pragma once
// One row of a delimited text table.
#include <string>
#include <vector>

struct xnCSV_DATA {
    std::vector<std::string> values;  // the cells, first cell (the row's key) first
    int index = 0;                    // position among the reader's stored rows
};
