/*
 * Turns one of two text sources into a graph of module names and searches that graph for a cycle.
 * Both readers first gather the names that count as modules and add an edge only when both ends
 * are among them, so each dependency they record is also a key. The search depends only on the
 * finished graph, and its result can be passed on as text. Nothing but the compiled regexes
 * outlives a call.
 */
#include "ModuleGraph.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

namespace modgraph {

Graph ReadGraphviz(std::istream& dot, const std::string& prefix) {
    // "node3" [ label = "game_play", shape = octagon ];
    // "node3" -> "node7"  // game_play -> game_rules
    static const std::regex node(R"re(^\s*"([^"]+)"\s*\[\s*label\s*=\s*"([^"]*)")re");
    static const std::regex edge(R"re(^\s*"([^"]+)"\s*->\s*"([^"]+)")re");
    std::map<std::string, std::string> labels;
    // Edges wait here until the whole input is read, because an edge can be kept only once the
    // labels of both its ids are known.
    std::vector<std::pair<std::string, std::string>> edges;
    std::string line;
    std::smatch m;
    while (std::getline(dot, line)) {
        if (std::regex_search(line, m, edge)) {
            edges.emplace_back(m[1], m[2]);
        } else if (std::regex_search(line, m, node)) {
            labels[m[1]] = m[2];
        }
    }
    // An id that never got a label is not kept, so the labels[...] lookups below never insert an
    // entry.
    auto kept = [&](const std::string& id) {
        auto it = labels.find(id);
        return it != labels.end() && it->second.compare(0, prefix.size(), prefix) == 0;
    };
    Graph graph;
    for (const auto& [id, label] : labels) {
        if (kept(id)) graph[label];
    }
    for (const auto& [from, to] : edges) {
        if (kept(from) && kept(to)) graph[labels[from]].insert(labels[to]);
    }
    return graph;
}

std::vector<std::string> IncludedFolders(std::istream& source) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"/]+)/)re");
    std::vector<std::string> folders;
    std::string line;
    std::smatch m;
    while (std::getline(source, line)) {
        if (std::regex_search(line, m, include)) folders.push_back(m[1]);
    }
    return folders;
}

Graph ReadIncludeGraph(const std::string& root, const std::string& prefix) {
    namespace fs = std::filesystem;
    Graph graph;
    // With an error code, a root that cannot be opened gives an empty range instead of an
    // exception, and so an empty graph.
    std::error_code ec;
    std::set<std::string> modules;
    for (const fs::directory_entry& dir : fs::directory_iterator(root, ec)) {
        if (dir.is_directory()) modules.insert(dir.path().filename().string());
    }
    for (const std::string& module : modules) {
        // Taking the reference creates the key, so a module without includes still appears.
        std::set<std::string>& deps = graph[prefix + module];
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(fs::path(root) / module, ec)) {
            const std::string ext = file.path().extension().string();
            if (!file.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(file.path());
            for (const std::string& folder : IncludedFolders(in)) {
                if (folder != module && modules.count(folder)) deps.insert(prefix + folder);
            }
        }
    }
    return graph;
}

std::vector<std::string> FindCycle(const Graph& graph) {
    enum class Mark { New, OnPath, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    // Depth-first search: path holds the modules from the starting one down to the current one,
    // and true stops the search at every level.
    std::function<bool(const std::string&)> visit = [&](const std::string& module) {
        marks[module] = Mark::OnPath;
        path.push_back(module);
        auto it = graph.find(module);
        if (it != graph.end()) {
            for (const std::string& dep : it->second) {
                const Mark mark = marks.count(dep) ? marks[dep] : Mark::New;
                if (mark == Mark::OnPath) {
                    // The cycle starts where dep already stands on the path; modules before it
                    // only lead there. With path {a, b, c} and c depending on b, the result is {b,
                    // c, b}.
                    auto start = std::find(path.begin(), path.end(), dep);
                    cycle.assign(start, path.end());
                    cycle.push_back(dep);
                    return true;
                }
                // A Done module is skipped, since all it reaches was searched without finding a
                // cycle.
                if (mark == Mark::New && visit(dep)) return true;
            }
        }
        path.pop_back();
        marks[module] = Mark::Done;
        return false;
    };
    // Starting from each unmarked module covers parts of the graph that are not connected.
    for (const auto& entry : graph) {
        if (!marks.count(entry.first) && visit(entry.first)) return cycle;
    }
    return {};
}

std::string Describe(const std::vector<std::string>& cycle) {
    std::string text;
    for (const std::string& module : cycle) {
        if (!text.empty()) text += " -> ";
        text += module;
    }
    return text;
}

}  // namespace modgraph
