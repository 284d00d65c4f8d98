# SPDX-License-Identifier: MIT
# Writes and installs Parlo6Platform.pc, Parlo6Quillet.pc and Parlo6Widgets.pc beside the CMake
# package, for builds that use pkg-config instead of CMake.
set(parlo_pc_dir ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH parlo_pc_to_prefix ${parlo_pc_dir} ${CMAKE_INSTALL_PREFIX})
file(RELATIVE_PATH parlo_pc_to_libdir ${parlo_pc_dir} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH parlo_pc_to_includedir ${parlo_pc_dir} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
foreach(var parlo_pc_to_prefix parlo_pc_to_libdir parlo_pc_to_includedir)
    string(REGEX REPLACE "/$" "" ${var} "${${var}}")
endforeach()

# parlo_add_pkgconfig(<library> <description> REQUIRES ... PRIVATE ... LIBS_PRIVATE ...)
# REQUIRES: what the public headers need. PRIVATE and LIBS_PRIVATE: what the library links inside,
# listed for a static build only, since a shared library brings it itself (and listing it would
# make pkg-config look for it even for the compiler flags).
function(parlo_add_pkgconfig library description)
    cmake_parse_arguments(PC "" "" "REQUIRES;PRIVATE;LIBS_PRIVATE" ${ARGN})
    set(parlo_pc_name ${library})
    set(parlo_pc_description "${description}")
    list(JOIN PC_REQUIRES " " parlo_pc_requires)
    set(parlo_pc_static "")
    set(parlo_pc_cflags "")
    if(NOT BUILD_SHARED_LIBS)
        list(JOIN PC_PRIVATE " " requires_private)
        list(JOIN PC_LIBS_PRIVATE " " libs_private)
        set(parlo_pc_static "Requires.private: ${requires_private}\nLibs.private: ${libs_private}\n")
        string(TOUPPER ${library} upper)
        set(parlo_pc_cflags " -D${upper}_STATIC_DEFINE")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/Parlo6.pc.in
                   ${PROJECT_BINARY_DIR}/pkgconfig/${library}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${library}.pc
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

set(parlo_pc_qt Qt6Widgets Qt6Gui Qt6Core)
set(parlo_pc_dl "")
if(CMAKE_DL_LIBS)
    set(parlo_pc_dl -l${CMAKE_DL_LIBS})
endif()
parlo_add_pkgconfig(Parlo6Platform
    "Parlo's platform layer: translations, message boxes, shortcuts and actions"
    REQUIRES ${parlo_pc_qt} LIBS_PRIVATE ${parlo_pc_dl})
if(TARGET Parlo6Quillet)
    parlo_add_pkgconfig(Parlo6Quillet "Parlo's spell-checking service on Enchant"
        REQUIRES Parlo6Platform ${parlo_pc_qt} PRIVATE enchant-2)
    set(parlo_pc_quillet Parlo6Quillet)
endif()
parlo_add_pkgconfig(Parlo6Widgets
    "Parlo's text-editing widgets: find and replace, spell checking, rich text"
    REQUIRES Parlo6Platform ${parlo_pc_quillet} ${parlo_pc_qt}
    PRIVATE Qt6TextToSpeech libpcre2-16)
