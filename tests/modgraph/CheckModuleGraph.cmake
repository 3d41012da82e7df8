# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCHECK=module_graph_check -P CheckModuleGraph.cmake
# Configures the tree once more without tests, benchmarks or the desktop host (only the
# game's libraries matter), asks CMake for its link graph and checks it and the include
# graph of game/ for cycles.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
# Only the whole graph, not one file per target.
file(WRITE "${WORK_DIR}/CMakeGraphVizOptions.cmake"
  "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -DHUEDROP_TESTS=OFF -DHUEDROP_BENCH=OFF
          -DHUEDROP_DESKTOP=OFF "--graphviz=${WORK_DIR}/links.dot"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE configure_errors)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring for the link graph failed:\n${configure_errors}")
endif()
execute_process(COMMAND "${CHECK}" --dot "${WORK_DIR}/links.dot" --sources "${SOURCE_DIR}/game" RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "module_graph_check failed")
endif()
