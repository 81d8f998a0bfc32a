set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

# Fused multiply-add would make floating-point results depend on the processor.
add_compile_options(-Wall -Wextra -ffp-contract=off)

if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC spills wide vector registers with aligned moves, but cannot align the stack for them on Windows.
    add_compile_options(-Wa,-muse-unaligned-vector-move -Wa,-mbig-obj)
endif()

if(TARVON_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

if(TARVON_SANITIZE)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -fno-omit-frame-pointer)
    add_link_options(${sanitizers})
endif()

if(TARVON_SANITIZE_THREADS)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(TARVON_BUILD_FUZZERS)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# One of the project's shared libraries: every source below the calling folder, with its public headers.
function(tarvon_add_library name headers)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    add_library(${name} SHARED ${sources})
    add_library(tarvon::${name} ALIAS ${name})
    target_compile_features(${name} PUBLIC cxx_std_20)
    target_include_directories(${name}
        PUBLIC $<BUILD_INTERFACE:${headers}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Boost::headers)
    set_target_properties(${name} PROPERTIES
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "$ORIGIN")
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        # Calls from one exported function to another need no detour through the dynamic linker.
        target_compile_options(${name} PRIVATE -fno-semantic-interposition)
        target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions
            LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/foreign_symbols.map)
    endif()
    install(TARGETS ${name} EXPORT tarvon)
    install(DIRECTORY ${headers}/ TYPE INCLUDE)
endfunction()
