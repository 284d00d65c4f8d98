# SPDX-License-Identifier: MIT
# The speech engine every test process finds first (see tests/CMakeLists.txt).
add_subdirectory(speechplugin)

foreach(name tst_zutextedit tst_zutextedit_spelling tst_zutextedit_menu tst_zutextedit_findall
             tst_zutextedit_findreplace tst_zutextedit_speech)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
        parlo_add_test(${name} SOURCES ${name}.cpp texteditfixture.h findfixture.h
                       LIBRARIES Parlo6::Widgets Qt6::TextToSpeech)
    endif()
endforeach()
add_dependencies(tst_zutextedit_speech parlo_recording_speech)
