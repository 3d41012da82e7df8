// module_graph_check [--dot FILE] [--sources DIR]: fails (exit 1) when the game's
// libraries depend on each other in a cycle, in the link graph CMake wrote
// (cmake --graphviz=FILE) or in the include lines of the source folders below DIR.
#include <cstring>
#include <fstream>
#include <iostream>

#include "ModuleGraph.h"

namespace {

int check(const char* what, const modgraph::Graph& graph) {
    if (graph.empty()) {
        std::cerr << what << ": no game library found\n";
        return 2;
    }
    const std::vector<std::string> cycle = modgraph::FindCycle(graph);
    if (!cycle.empty()) {
        std::cerr << what << ": the game's libraries depend on each other in a cycle: " << modgraph::Describe(cycle)
                  << "\n";
        return 1;
    }
    std::cout << what << ": " << graph.size() << " libraries, no cycle\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int result = 0;
    bool checked = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* value = argv[i + 1];
        int status = 0;
        if (std::strcmp(argv[i], "--dot") == 0) {
            std::ifstream dot(value);
            if (!dot) {
                std::cerr << "cannot read " << value << "\n";
                return 2;
            }
            status = check("link graph", modgraph::ReadGraphviz(dot, "game_"));
        } else if (std::strcmp(argv[i], "--sources") == 0) {
            status = check("include graph", modgraph::ReadIncludeGraph(value, "game_"));
        } else {
            std::cerr << "unknown option " << argv[i] << "\n";
            return 2;
        }
        checked = true;
        if (status > result) result = status;
    }
    if (!checked) {
        std::cerr << "usage: module_graph_check [--dot FILE] [--sources DIR]\n";
        return 2;
    }
    return result;
}
