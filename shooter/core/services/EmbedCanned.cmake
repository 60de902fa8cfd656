# Writes the canned main-server answers as C++: each protoc text-format file NAME.txtpb of
# INPUT_DIR is encoded as Msg.NAME and put after the two little-endian bytes of its MsgType
# "TheNAME" (read from msg_type.proto), giving the plaintext a main-server frame carries:
#   cmake -DPROTOC=... -DPROTO_DIR=... -DINPUT_DIR=... -DNAMES="LoginA;..." -DOUTPUT=x.cpp
#         -P EmbedCanned.cmake
file(STRINGS ${PROTO_DIR}/msg_type.proto type_lines REGEX "^[ \t]*The[A-Za-z0-9_]+[ \t]*=[ \t]*[0-9]+;")
set(body "// Generated from shooter/core/services/canned by EmbedCanned.cmake.\n")
string(APPEND body "#include \"shooter/core/services/CannedAnswers.h\"\n\nnamespace XGame {\n\n")
string(APPEND body "const std::vector<CannedAnswer>& CannedAnswers() {\n  static const std::vector<CannedAnswer> answers = {\n")
foreach(name IN LISTS NAMES)
  set(number "")
  foreach(line IN LISTS type_lines)
    if(line MATCHES "^[ \t]*The${name}[ \t]*=[ \t]*([0-9]+);")
      set(number ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(number STREQUAL "")
    message(FATAL_ERROR "EmbedCanned: no MsgType The${name}")
  endif()
  execute_process(
    COMMAND ${PROTOC} --encode=Msg.${name} -I ${PROTO_DIR} msg.proto
    INPUT_FILE ${INPUT_DIR}/${name}.txtpb
    OUTPUT_FILE ${OUTPUT}.${name}.bin
    ERROR_VARIABLE error
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT}.${name}.bin)
    message(FATAL_ERROR "protoc --encode=Msg.${name} ${name}.txtpb: ${error}")
  endif()
  file(READ ${OUTPUT}.${name}.bin hex HEX)
  file(REMOVE ${OUTPUT}.${name}.bin)
  math(EXPR low "${number} % 256" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR high "${number} / 256" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "      {\"${name}\", {${low}, ${high}, ${bytes}}},\n")
endforeach()
string(APPEND body "  };\n  return answers;\n}\n\n}  // namespace XGame\n")
file(WRITE ${OUTPUT}.part "${body}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
