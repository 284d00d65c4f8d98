# SPDX-License-Identifier: MIT
# cmake -P script run by the tst_packaging test; see CMakeLists.txt for its variables.
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        string(JOIN " " cmd ${ARGN})
        message(FATAL_ERROR "Failed (${rc}): ${cmd}\n${out}")
    endif()
    message(STATUS "${out}")
endfunction()

# Compiles and links the consumer into <output> with nothing but the compiler flags (sanitizers)
# and what pkg-config says for Parlo6Widgets installed in <prefix>, with <options>.
function(build_with_pkgconfig prefix output)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig
                            ${PKG_CONFIG} ${ARGN} --cflags --libs Parlo6Widgets
                    RESULT_VARIABLE rc OUTPUT_VARIABLE flags ERROR_VARIABLE error
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "pkg-config ${ARGN} Parlo6Widgets failed (${rc}): ${error}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
    separate_arguments(link_flags UNIX_COMMAND "${LINK_FLAGS}")
    run(${CXX_COMPILER} ${cxx_flags} ${CONSUMER_SOURCE_DIR}/main.cpp -o ${output} ${flags}
        ${link_flags})
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/consumer-build)
file(REMOVE_RECURSE ${WORK_DIR})

run(${CMAKE_COMMAND} --install ${PARLO_BUILD_DIR} --prefix ${prefix})
foreach(f include/Parlo6/zupluralhandlingspinbox.h include/Parlo6/parlo6platform_export.h
          share/locale/de/LC_MESSAGES/parlo6.mo share/locale/pl/LC_MESSAGES/parlo6.mo)
    if(NOT EXISTS ${prefix}/${f})
        message(FATAL_ERROR "Not installed: ${f}")
    endif()
endforeach()
file(GLOB private_headers ${prefix}/include/Parlo6/*_p.h)
if(private_headers)
    message(FATAL_ERROR "Private headers installed: ${private_headers}")
endif()
# Only what the installed headers declare leaves the shared libraries.
include(${CMAKE_CURRENT_LIST_DIR}/exported-symbols.cmake)
parlo_check_exported_symbols(${prefix})

# Only the install prefix is searched for the package; the build tree must not leak in.
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
    -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DPARLO_EXPECTED_PREFIX=${prefix})
# The shared libraries keep what they use inside to themselves: their consumer finds Qt's Core, Gui
# and Widgets, not the speech module (nor the declarative module that it would bring).
file(STRINGS ${build}/CMakeCache.txt private_packages REGEX "^Qt6(TextToSpeech|Qml)_DIR:")
if(private_packages)
    message(FATAL_ERROR "The consumer was made to find: ${private_packages}")
endif()
run(${CMAKE_COMMAND} --build ${build})
run(${RUNNER} ${build}/parlo-consumer)
# The same program built with pkg-config alone; it finds the libraries as such programs do.
build_with_pkgconfig(${prefix} ${WORK_DIR}/parlo-consumer-pkgconfig)
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib
    ${RUNNER} ${WORK_DIR}/parlo-consumer-pkgconfig)
# The installed libraries find each other through their own RUNPATH ($ORIGIN).
run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${build}/parlo-consumer-findonly)
foreach(lib Widgets Quillet)
    execute_process(COMMAND readelf -d ${prefix}/lib/libParlo6${lib}.so OUTPUT_VARIABLE dyn)
    if(NOT dyn MATCHES "R(UN)?PATH[^\n]*\\[\\$ORIGIN\\]")
        message(FATAL_ERROR "libParlo6${lib}.so has no $ORIGIN RUNPATH:\n${dyn}")
    endif()
endforeach()

# Components: each library by name; an unknown one fails when required and names itself.
# Each case: required components, optional ones ("-" for none), "found" or "not found", and a
# pattern of the expected output.
set(component_cases
    "Platform,Quillet,Widgets|-|found|component Platform: TRUE.*Quillet: TRUE.*Widgets: TRUE"
    "Widgets|Nonesuch|found|component Widgets: TRUE.*component Nonesuch: FALSE"
    "Widgets,Nonesuch|-|not found|component \"Nonesuch\"")
foreach(case IN LISTS component_cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 required)
    list(GET case 1 optional)
    list(GET case 2 expected)
    list(GET case 3 expected_output)
    string(REPLACE "-" "" optional "${optional}")
    file(REMOVE_RECURSE ${WORK_DIR}/components-build)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${COMPONENTS_SOURCE_DIR}
                            -B ${WORK_DIR}/components-build -G ${GENERATOR}
                            -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
                            -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
                            -DPARLO_REQUIRED=${required} -DPARLO_OPTIONAL=${optional}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(outcome "not found")
    if(rc EQUAL 0)
        set(outcome "found")
    endif()
    if(NOT outcome STREQUAL expected OR NOT out MATCHES "${expected_output}")
        message(FATAL_ERROR "Components ${required} (optional: ${optional}): ${outcome}, "
                            "expected ${expected} and \"${expected_output}\":\n${out}")
    endif()
endforeach()

# The package exported from the build tree serves the same program without an install.
set(build ${WORK_DIR}/consumer-build-tree)
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
    -DParlo6_DIR=${PARLO_BUILD_DIR}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DPARLO_EXPECTED_PREFIX=${PARLO_BUILD_DIR})
run(${CMAKE_COMMAND} --build ${build})
run(${RUNNER} ${build}/parlo-consumer)

# The libraries alone and static, configured as the README's recipe does: without a build type
# they are built optimised. A static library finds its catalogues in the configured prefix.
set(static_build ${WORK_DIR}/static-build)
set(static_prefix ${WORK_DIR}/static-prefix)
run(${CMAKE_COMMAND} -S ${PARLO_SOURCE_DIR} -B ${static_build} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_INSTALL_PREFIX=${static_prefix}
    -DBUILD_SHARED_LIBS=OFF -DPARLO_BUILD_TESTS=OFF -DPARLO_BUILD_EXAMPLES=OFF
    -DPARLO_BUILD_BENCHMARKS=OFF -DPARLO_BUILD_DESIGNER_PLUGIN=OFF)
file(STRINGS ${static_build}/CMakeCache.txt build_type REGEX "^CMAKE_BUILD_TYPE:")
if(NOT build_type STREQUAL "CMAKE_BUILD_TYPE:STRING=Release")
    message(FATAL_ERROR "No build type given, but the cache holds: ${build_type}")
endif()
# Two jobs: the rest of the test suite runs beside this build.
run(${CMAKE_COMMAND} --build ${static_build} --parallel 2)
run(${CMAKE_COMMAND} --install ${static_build})
file(GLOB shared_objects ${static_prefix}/lib/*.so*)
if(shared_objects OR NOT EXISTS ${static_prefix}/lib/libParlo6Widgets.a)
    message(FATAL_ERROR "Not a static install: ${shared_objects}")
endif()
set(build ${WORK_DIR}/static-consumer-build)
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
    -DCMAKE_PREFIX_PATH=${static_prefix}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DPARLO_EXPECTED_PREFIX=${static_prefix})
run(${CMAKE_COMMAND} --build ${build})
run(${RUNNER} ${build}/parlo-consumer)
run(${RUNNER} ${build}/parlo-consumer-findonly)
build_with_pkgconfig(${static_prefix} ${WORK_DIR}/parlo-consumer-pkgconfig-static --static)
run(${RUNNER} ${WORK_DIR}/parlo-consumer-pkgconfig-static)
file(REMOVE_RECURSE ${WORK_DIR})
