# SPDX-License-Identifier: MIT
# parlo_check_exported_symbols(<prefix>): fails when an installed shared library exports a symbol
# of ours that no installed header declares with an export macro. Names come from the mangled
# symbols, so a return type or template argument never hides the entity a symbol belongs to;
# Qt's, the standard library's and the linker's own symbols (inline code instantiated here)
# are not ours and pass.

# The first source name of the mangled entity in <symbol> and, when it has one, the name of its
# member ("ZuFind::find", "Quillet::Speller"), or "(outside)" for Qt, std and the runtime.
function(parlo_symbol_owner symbol out)
    set(rest "${symbol}")
    # AddressSanitizer's indicator of an instrumented global names the global.
    string(REGEX REPLACE "^__odr_asan[._]" "" rest "${rest}")
    if(NOT rest MATCHES "^_Z")
        if(rest MATCHES "^(_edata|_end|__bss_start|_init|_fini)$")
            set(${out} "(outside)" PARENT_SCOPE)
        else()
            set(${out} "${rest}" PARENT_SCOPE)
        endif()
        return()
    endif()
    string(SUBSTRING "${rest}" 2 -1 rest)
    # Special names: vtables, typeinfo, VTTs, thunks, guard variables, local entities.
    while(rest MATCHES "^(T[VTISHW]|TC|GV|Th(n)?[0-9]+_|Tv(n)?[0-9]+_(n)?[0-9]+_|Z|L)(.*)")
        set(rest "${CMAKE_MATCH_5}")
    endwhile()
    if(rest MATCHES "^N[rVK]*[RO]?(.*)") # a nested name, its qualifiers
        set(rest "${CMAKE_MATCH_1}")
    endif()
    if(rest MATCHES "^(St|S[a-z]|S[0-9A-Z]*_)")
        set(owner "(outside)") # std:: and its abbreviations
    elseif(rest MATCHES "^[a-z][a-zA-Z]")
        set(owner "operator") # an operator at namespace scope
    elseif(rest MATCHES "^([0-9]+)(.*)")
        set(length ${CMAKE_MATCH_1})
        string(SUBSTRING "${CMAKE_MATCH_2}" 0 ${length} owner)
        string(SUBSTRING "${CMAKE_MATCH_2}" ${length} -1 rest)
        if(owner MATCHES "^(Q[^u]|Qu[^i]|q[A-Z]|qt_|__gnu_cxx$|__cxxabiv1$)")
            set(owner "(outside)") # Qt's classes, namespaces and functions
        elseif(rest MATCHES "^([0-9]+)(.*)")
            # The member: of a class, or of a namespace such as Quillet or ZuMessageBox.
            string(SUBSTRING "${CMAKE_MATCH_2}" 0 ${CMAKE_MATCH_1} member)
            string(APPEND owner "::${member}")
        endif()
    else()
        set(owner "${symbol}") # nothing recognised: report it whole
    endif()
    set(${out} "${owner}" PARENT_SCOPE)
endfunction()

function(parlo_check_exported_symbols prefix)
    file(GLOB_RECURSE headers ${prefix}/include/Parlo6/*.h)
    set(declared "")
    foreach(header IN LISTS headers)
        file(READ ${header} text)
        string(APPEND declared "${text}\n")
    endforeach()
    file(GLOB libraries ${prefix}/lib/libParlo6*.so)
    if(NOT libraries)
        message(FATAL_ERROR "No shared library in ${prefix}/lib")
    endif()
    set(undeclared "")
    foreach(library IN LISTS libraries)
        execute_process(COMMAND nm -D --defined-only ${library}
                        RESULT_VARIABLE rc OUTPUT_VARIABLE symbols ERROR_VARIABLE error)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "nm failed on ${library}: ${error}")
        endif()
        string(REGEX REPLACE "\n$" "" symbols "${symbols}")
        string(REPLACE "\n" ";" symbols "${symbols}")
        set(owners "")
        foreach(line IN LISTS symbols)
            string(REGEX REPLACE "^.* " "" symbol "${line}")
            parlo_symbol_owner("${symbol}" owner)
            if(NOT owner STREQUAL "(outside)")
                list(APPEND owners "${owner}")
            endif()
        endforeach()
        list(REMOVE_DUPLICATES owners)
        foreach(owner IN LISTS owners)
            string(REGEX MATCH "^[^:]+" outer "${owner}")
            set(member "")
            if(owner MATCHES "::(.*)$")
                set(member "${CMAKE_MATCH_1}")
            endif()
            # Declared as exported: the export macro, then the name before the declaration ends;
            # for a namespace, its member so declared, or its meta-object.
            set(export "PARLO6[A-Z]+_EXPORT[^;{(]*[ *&]")
            set(end "[^A-Za-z0-9_]")
            if(declared MATCHES "${export}${outer}${end}")
                continue()
            elseif(declared MATCHES "namespace ${outer} {" AND member
                   AND (declared MATCHES "${export}${member}${end}"
                        OR (member STREQUAL "staticMetaObject" AND declared MATCHES
                            "namespace ${outer} {[ \n]*Q_NAMESPACE_EXPORT\\(PARLO6")))
                continue()
            endif()
            get_filename_component(file ${library} NAME)
            list(APPEND undeclared "${owner} (${file})")
        endforeach()
    endforeach()
    if(undeclared)
        string(REPLACE ";" "\n  " undeclared "${undeclared}")
        message(FATAL_ERROR "Exported, but declared in no installed header:\n  ${undeclared}")
    endif()
endfunction()
