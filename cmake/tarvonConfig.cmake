include(CMakeFindDependencyMacro)
find_dependency(Boost 1.76)
include(${CMAKE_CURRENT_LIST_DIR}/tarvonTargets.cmake)
