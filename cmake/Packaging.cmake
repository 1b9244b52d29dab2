# What a package of pdfxmp installs besides the library and the program: the CMake package
# (config with its dependencies, version file), the pkg-config file, the documents (licence,
# changelog, JSON schema), the man page and the bash completion.
include(CMakePackageConfigHelpers)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/pdfxmpConfig.cmake.in
    ${PROJECT_BINARY_DIR}/pdfxmpConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/pdfxmp)
# 0.x: a minor version may change the interface, so only the same minor version is compatible.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pdfxmpConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pdfxmpConfig.cmake ${PROJECT_BINARY_DIR}/pdfxmpConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/pdfxmp)

# pkg-config: the public headers use wxWidgets' types, so a consumer needs its flags too.
set(PDFXMP_PC_WX_CFLAGS ${wxWidgets_CXX_FLAGS})
foreach(dir ${wxWidgets_INCLUDE_DIRS})
    list(APPEND PDFXMP_PC_WX_CFLAGS "-I${dir}")
endforeach()
foreach(definition ${wxWidgets_DEFINITIONS})
    list(APPEND PDFXMP_PC_WX_CFLAGS "-D${definition}")
endforeach()
set(PDFXMP_PC_WX_LIBS ${wxWidgets_LIBRARIES})
list(REMOVE_ITEM PDFXMP_PC_WX_LIBS "")
list(REMOVE_DUPLICATES PDFXMP_PC_WX_CFLAGS)
list(JOIN PDFXMP_PC_WX_CFLAGS " " PDFXMP_PC_WX_CFLAGS)
list(JOIN PDFXMP_PC_WX_LIBS " " PDFXMP_PC_WX_LIBS)
configure_file(${PROJECT_SOURCE_DIR}/cmake/pdfxmp.pc.in ${PROJECT_BINARY_DIR}/pdfxmp.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pdfxmp.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES LICENSE CHANGELOG.md docs/pdfxmp-output.schema.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(PDFXMP_BUILD_CLI)
    install(FILES docs/pdfxmp.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES completions/pdfxmp.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            RENAME pdfxmp)
endif()
