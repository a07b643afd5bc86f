# One test program per layer: tests/<layer>/*.cpp links orvanta_<layer> (and so
# every layer below it) plus the shared test support in tests/support.
file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
if(support_sources)
    add_library(orvanta_testsupport STATIC ${support_sources})
    target_link_libraries(orvanta_testsupport PUBLIC orvanta_platform GTest::gtest GTest::gmock)
    target_compile_options(orvanta_testsupport PRIVATE ${ORVANTA_TEST_COMPILE_OPTIONS})
else()
    add_library(orvanta_testsupport INTERFACE)
    target_link_libraries(orvanta_testsupport INTERFACE orvanta_platform GTest::gtest GTest::gmock)
endif()
target_include_directories(orvanta_testsupport INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_definitions(orvanta_testsupport INTERFACE
    ORVANTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ORVANTA_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus"
    ORVANTA_RUN_DIR="${ORVANTA_RUN_DIR}")

# Headers nearly every test file includes, parsed once for all test programs
# (they share their compile options): about half of a test file's compile
# time went into them.
set(test_pch <gtest/gtest.h> <algorithm> <cstdint> <cstring> <filesystem> <memory> <string>
             <vector>)

# Everything ctest runs in a build with ORVANTA_DATA_FROM set: the unit-test
# programs, the two programs the whole-program tests start, shaders and data.
add_custom_target(orvanta_test_programs)
add_dependencies(orvanta_test_programs orvanta orvanta-capture orvanta_shaders orvanta_references
                 orvanta_data)
if(TARGET orvanta_tests_datagen)
    add_dependencies(orvanta_test_programs orvanta_tests_datagen)
endif()

set(layers math files shader image platform shell assets solar effects ui sound scene benchmark app)
set(pch_owner "")
foreach(layer ${layers})
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
    if(test_sources)
        set(exe orvanta_tests_${layer})
        add_executable(${exe} ${test_sources})
        target_link_libraries(${exe} PRIVATE orvanta_${layer} orvanta_testsupport GTest::gtest_main)
        target_compile_options(${exe} PRIVATE ${ORVANTA_TEST_COMPILE_OPTIONS})
        if(pch_owner)
            target_precompile_headers(${exe} REUSE_FROM ${pch_owner})
        else()
            target_precompile_headers(${exe} PRIVATE ${test_pch})
            set(pch_owner ${exe})
        endif()
        add_dependencies(orvanta_test_programs ${exe})
        add_test(NAME ${layer} COMMAND ${exe} WORKING_DIRECTORY ${ORVANTA_RUN_DIR})
        set_tests_properties(${layer} PROPERTIES ENVIRONMENT "${test_environment}")
    endif()
endforeach()

# Test programs that show frames allocate nothing count every allocation.
foreach(layer platform effects app)
    target_sources(orvanta_tests_${layer} PRIVATE
        ${CMAKE_CURRENT_SOURCE_DIR}/support/alloc/CountingAllocator.cpp)
endforeach()

# A sanitizer build's leak check at exit survives a loaded library's
# thread-local block where the runtime misreads it (cmake/SanitizerDefaults.cpp).
if(ORVANTA_SANITIZE)
    add_library(orvanta_tls_module MODULE ${CMAKE_CURRENT_SOURCE_DIR}/sanitizer/tls_module.cpp)
    add_executable(orvanta_tls_at_exit ${CMAKE_CURRENT_SOURCE_DIR}/sanitizer/tls_at_exit_main.cpp)
    target_link_libraries(orvanta_tls_at_exit PRIVATE ${CMAKE_DL_LIBS})
    add_dependencies(orvanta_test_programs orvanta_tls_at_exit orvanta_tls_module)
    add_test(NAME sanitizer_tls_at_exit
             COMMAND orvanta_tls_at_exit $<TARGET_FILE:orvanta_tls_module>)
    set_tests_properties(sanitizer_tls_at_exit PROPERTIES SKIP_RETURN_CODE 77)
endif()
