# Writes the files below INPUT_DIR as C++: a function NAME() in namespace trevik_embedded giving
# every file's relative path and bytes, so a library ships documents inside the binary:
#   cmake -DINPUT_DIR=... -DNAME=ShooterBuiltins -DOUTPUT=x.cpp -P EmbedFiles.cmake
file(GLOB_RECURSE files RELATIVE ${INPUT_DIR} ${INPUT_DIR}/*)
list(SORT files)
set(body "// Generated from ${INPUT_DIR} by EmbedFiles.cmake.\n")
string(APPEND body "#include <string_view>\n#include <utility>\n#include <vector>\n\nnamespace trevik_embedded {\n\n")
string(APPEND body "const std::vector<std::pair<std::string_view, std::string_view>>& ${NAME}() {\n")
string(APPEND body "  static const std::vector<std::pair<std::string_view, std::string_view>> files = {\n")
foreach(file IN LISTS files)
  file(READ ${INPUT_DIR}/${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  file(SIZE ${INPUT_DIR}/${file} size)
  string(APPEND body "      {\"${file}\", std::string_view(\"${escaped}\", ${size})},\n")
endforeach()
string(APPEND body "  };\n  return files;\n}\n\n}  // namespace trevik_embedded\n")
file(WRITE ${OUTPUT}.part "${body}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
