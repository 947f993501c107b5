# The same target with the posix thread model, whose libstdc++ has std::mutex
# and std::condition_variable (GoogleTest needs them). The Windows executables
# are built with it and link winpthread statically, so they still need only
# system DLLs; the portable core is checked with the win32 model.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
