# Writes OUT, a C++ source that holds each contest definition of DIR
# (*.toml, in name order) as bytes, so that the program needs no file
# beside it.  Run by the build: cmake -DDIR=... -DOUT=... -P this file.
file(GLOB definitions RELATIVE ${DIR} ${DIR}/*.toml)
list(SORT definitions)
set(arrays "")
set(entries "")
set(n 0)
foreach(name IN LISTS definitions)
  file(READ ${DIR}/${name} bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  string(APPEND arrays "constexpr char kDefinition${n}[] = {${bytes}'\\0'};\n")
  string(APPEND entries "        {\"${name}\", {kDefinition${n}, sizeof kDefinition${n} - 1}},\n")
  math(EXPR n "${n} + 1")
endforeach()
set(text "// Made by the build from the contest definitions; not to be edited.\n#include \"contest.h\"\n\nnamespace {\n${arrays}}  // namespace\n\nconst std::vector<BuiltinDefinition>& builtin_definitions() {\n    static const std::vector<BuiltinDefinition> all = {\n${entries}    };\n    return all;\n}\n")
# Written only when it changed, so that an unchanged definition builds nothing.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
