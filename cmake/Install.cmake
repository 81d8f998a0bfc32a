include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/tarvon)
install(EXPORT tarvon NAMESPACE tarvon:: FILE tarvonTargets.cmake DESTINATION ${package_folder})
write_basic_package_version_file(tarvonConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/tarvonConfig.cmake ${PROJECT_BINARY_DIR}/tarvonConfigVersion.cmake
    DESTINATION ${package_folder})

# The paths in tarvon.pc are relative to the file itself, so that `cmake --install --prefix` works.
file(RELATIVE_PATH pc_to_includes ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/tarvon.pc.in tarvon.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarvon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
