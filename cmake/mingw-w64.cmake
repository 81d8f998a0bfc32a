# Cross-builds for 64-bit Windows with Debian's MinGW-w64. The programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Boost is used through its headers alone, so the build machine's will do. The rest of that machine's headers must
# stay out of sight, which is why Boost's are reached through a link in a folder of their own.
set(Boost_NO_BOOST_CMAKE ON)
if(NOT Boost_INCLUDE_DIR)
    set(Boost_INCLUDE_DIR ${CMAKE_BINARY_DIR}/boost-headers CACHE PATH "Where the folder boost is")
    file(MAKE_DIRECTORY ${Boost_INCLUDE_DIR})
    file(CREATE_LINK /usr/include/boost ${Boost_INCLUDE_DIR}/boost SYMBOLIC)
endif()
