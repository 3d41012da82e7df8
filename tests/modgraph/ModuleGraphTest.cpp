// The cycle check of the game's libraries: it must find a planted cycle in either graph
// (links written by cmake --graphviz, include lines of the source folders) and pass a DAG.
#include <gtest/gtest.h>

#include <sstream>

#include "ModuleGraph.h"
#include "support/TempDir.h"

using modgraph::Describe;
using modgraph::FindCycle;
using modgraph::Graph;

namespace {

// The shape cmake --graphviz writes, with a non-game target and an external library.
std::string dotOf(const std::vector<std::pair<const char*, const char*>>& links) {
    // Ids are handed out in order of first mention: the link game_shell -> game_play makes
    // game_shell node0 and game_play node1.
    std::map<std::string, std::string> ids;
    std::ostringstream nodes;
    std::ostringstream edges;
    // Returns the id of a target and writes its declaration only on the first mention, so a name
    // used in several links is still declared once.
    auto id = [&](const std::string& name) {
        auto it = ids.find(name);
        if (it != ids.end()) return it->second;
        // The size is read before the new entry goes in, so numbering starts at 0 and has no gaps.
        const std::string made = "node" + std::to_string(ids.size());
        ids[name] = made;
        nodes << "    \"" << made << "\" [ label = \"" << name << "\", shape = octagon ];\n";
        return made;
    };
    for (const auto& [from, to] : links) {
        const std::string a = id(from);
        const std::string b = id(to);
        // The endpoints are ids, so the reader needs the labels of the node lines to name them;
        // the names after the slashes are a trailing comment.
        edges << "    \"" << a << "\" -> \"" << b << "\"  // " << from << " -> " << to << "\n";
    }
    // Two streams keep every declaration ahead of the edges, although the loop produces them
    // interleaved.
    return "digraph \"HueDrop\" {\nnode [\n  fontsize = \"12\"\n];\n" + nodes.str() + edges.str() + "}\n";
}

Graph fromDot(const std::vector<std::pair<const char*, const char*>>& links) {
    std::istringstream in(dotOf(links));
    return modgraph::ReadGraphviz(in, "game_");
}

}  // namespace

TEST(ModuleGraphTest, FindsPlantedCyclesInTheLinkGraphAndPassesADag) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;
        const char* cycle;  // "" for a DAG
    };
    // The match is exact: a ring is written from its alphabetically first library, which is
    // repeated at the end. The second case lists game_shell first, yet its text begins with
    // game_play.
    const Case cases[] = {
        {"the layered game",
         {{"game_shell", "game_play"}, {"game_shell", "game_menus"}, {"game_play", "game_widgets"},
          {"game_menus", "game_widgets"}, {"game_menus", "game_progress"}, {"game_play", "game_progress"},
          {"game_widgets", "game_util"}, {"game_play", "engine"}, {"game_util", "engine"},
          {"host_game", "game_shell"}},
         ""},
        {"a screen back to the shell", {{"game_shell", "game_play"}, {"game_play", "game_shell"}},
         "game_play -> game_shell -> game_play"},
        {"a ring of three screens",
         {{"game_menus", "game_progress"}, {"game_progress", "game_play"}, {"game_play", "game_menus"},
          {"game_play", "game_rules"}},
         "game_menus -> game_progress -> game_play -> game_menus"},
        {"a library linking itself", {{"game_util", "game_util"}}, "game_util -> game_util"},
        {"a cycle through non-game targets is not the game's",
         {{"game_a", "engine"}, {"engine", "engine_android"}, {"engine_android", "engine"}}, ""},
        {"a cycle deep below an acyclic top",
         {{"game_shell", "game_play"}, {"game_play", "game_rules"}, {"game_rules", "game_storage"},
          {"game_storage", "game_rules"}},
         "game_rules -> game_storage -> game_rules"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(FindCycle(fromDot(c.links))), c.cycle);
    }
}

TEST(ModuleGraphTest, ReadsTargetsAndLinksFromGraphvizOutput) {
    const Graph graph = fromDot({{"game_play", "game_rules"}, {"game_play", "SQLite::SQLite3"}, {"engine", "game_x"}});
    // Only names with the game_ prefix survive, so SQLite::SQLite3 and engine vanish with their
    // links. A target without links of its own keeps an empty entry, even game_x, whose only link
    // came from engine.
    const Graph expected = {{"game_play", {"game_rules"}}, {"game_rules", {}}, {"game_x", {}}};
    EXPECT_EQ(graph, expected);
}

TEST(ModuleGraphTest, IncludeLinesNameTheFoldersTheyReach) {
    // Only the first two lines count: spaces around the # are allowed, while an angle-bracket
    // include, a name without a folder and a commented-out line yield nothing.
    std::istringstream source(
        "#include \"play/GameLayer.h\"\n"
        "  #  include \"shell/SceneManager.h\"  // a comment\n"
        "#include <vector>\n"
        "#include \"Local.h\"\n"
        "// #include \"menus/MainLayer.h\" in a comment is still a line that starts with //\n");
    EXPECT_EQ(modgraph::IncludedFolders(source), (std::vector<std::string>{"play", "shell"}));
}

TEST(ModuleGraphTest, FindsAPlantedCycleInTheIncludeGraphOfASourceTree) {
    TempDir tree;
    ASSERT_FALSE(tree.path().empty());
    // shell also includes its own header; the first check below expects no cycle, so that must not
    // count as one, unlike a library linking itself.
    tree.write("shell/SceneManager.cpp", "#include \"shell/SceneManager.h\"\n#include \"play/GameLayer.h\"\n");
    tree.write("play/GameLayer.cpp", "#include \"engine/Node.h\"\n#include \"widgets/Router.h\"\n");
    tree.write("widgets/Router.h", "#pragma once\n");
    // Were this file read as source, play -> shell would close a ring with shell -> play and the
    // first check would fail.
    tree.write("play/README.md", "#include \"shell/x.h\" is not a source line\n");
    EXPECT_EQ(FindCycle(modgraph::ReadIncludeGraph(tree.path(), "game_")), std::vector<std::string>{});

    // The screen reaches back for the concrete manager.
    tree.write("play/sub/GameLayerEnd.cpp", "#include \"shell/SceneManager.h\"\n");
    // The tree is read afresh to pick up the new file, which counts for its top folder play
    // despite lying in play/sub.
    EXPECT_EQ(Describe(FindCycle(modgraph::ReadIncludeGraph(tree.path(), "game_"))),
              "game_play -> game_shell -> game_play");
}
