#pragma once
// The dependency graph between the game's libraries, read from CMake's graphviz output
// (cmake --graphviz) or from the include lines of the source tree, and the first cycle
// in it. The game's libraries must form a DAG; module_graph_check fails the tests when
// they do not.
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace modgraph {

// Module name -> the modules it depends on. Every module is a key, even with no edges.
using Graph = std::map<std::string, std::set<std::string>>;

// The link graph of a graphviz file written by cmake --graphviz: node labels are target
// names, edges their direct links. Only targets whose name starts with `prefix` are kept
// (edges to anything else are dropped).
Graph ReadGraphviz(std::istream& dot, const std::string& prefix);

// One source file's include lines: the first path component of every #include "a/b.h",
// in order.
std::vector<std::string> IncludedFolders(std::istream& source);

// The include graph of a source tree, one module per folder directly below `root`
// (named `prefix` + folder): folder A -> folder B when a file of A includes "B/...".
// Includes of folders that are not modules (the engine, system headers) are dropped, and
// so are a folder's includes of itself.
Graph ReadIncludeGraph(const std::string& root, const std::string& prefix);

// A cycle of `graph` as the modules along it, the first one repeated at the end
// (a -> b -> a is {"a", "b", "a"}); empty when the graph is a DAG. Self-loops count.
std::vector<std::string> FindCycle(const Graph& graph);

// "a -> b -> a".
std::string Describe(const std::vector<std::string>& cycle);

}  // namespace modgraph
