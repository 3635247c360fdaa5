# Boost.Program_options built from a Boost source tree, for a target that has no Boost package
# (Windows): Debian's boost1.74 source package, as scripts/build-windows.sh fetches it.
# Gives the same target, Boost::program_options, as find_package(Boost) does.
set(boost ${TAPSCRIBE_BOOST_SOURCE})
if(NOT EXISTS ${boost}/libs/program_options/src/cmdline.cpp)
  message(FATAL_ERROR "TAPSCRIBE_BOOST_SOURCE: no Boost source tree at ${boost}")
endif()

file(GLOB sources ${boost}/libs/program_options/src/*.cpp)
# The source package keeps each library's headers in its own folder.
file(GLOB includes LIST_DIRECTORIES true ${boost}/libs/*/include ${boost}/libs/numeric/*/include)
add_library(boost_program_options STATIC ${sources})
target_include_directories(boost_program_options SYSTEM PUBLIC ${includes})
# Boost's own code, built as it comes: its warnings are not ours to fix. No automatic linking
# by name, which only Microsoft's compiler would do anyway.
target_compile_options(boost_program_options PRIVATE -w)
target_compile_definitions(boost_program_options PRIVATE BOOST_BIND_GLOBAL_PLACEHOLDERS)
target_compile_definitions(boost_program_options PUBLIC BOOST_ALL_NO_LIB)
add_library(Boost::program_options ALIAS boost_program_options)
unset(boost)
