# SPDX-License-Identifier: MIT
set(PARLO_TEST_PLUGIN_DIR ${CMAKE_CURRENT_BINARY_DIR}/plugins)
add_subdirectory(speechplugin)

foreach(name tst_zutextedit tst_zutextedit_spelling tst_zutextedit_menu
             tst_zutextedit_findreplace tst_zutextedit_speech)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
        parlo_add_test(${name} SOURCES ${name}.cpp texteditfixture.h
                       LIBRARIES Parlo6::Widgets Qt6::TextToSpeech)
        target_compile_definitions(${name} PRIVATE
            PARLO_TEST_PLUGIN_DIR="${PARLO_TEST_PLUGIN_DIR}")
    endif()
endforeach()
add_dependencies(tst_zutextedit_speech parlo_recording_speech)
