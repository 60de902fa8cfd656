# Encodes one protoc text-format file into its binary message:
#   cmake -DPROTOC=... -DPROTO_DIR=... -DPROTO_FILE=... -DTYPE=Config.active
#         -DINPUT=active.txtpb -DOUTPUT=active.bytes [-DBASE=shipped.txtpb] -P EncodeTextProto.cmake
# With BASE, the message holds BASE's rows first and INPUT's after them, and INPUT's version
# (BASE's own "version:" line is left out: a field given twice is an error in the text format).
if(BASE)
  file(READ ${BASE} base_text)
  file(READ ${INPUT} input_text)
  string(REGEX REPLACE "(^|\n)version:[^\n]*" "\\1" base_text "${base_text}")
  file(WRITE ${OUTPUT}.txtpb "${base_text}\n${input_text}")
  set(INPUT ${OUTPUT}.txtpb)
endif()
execute_process(
  COMMAND ${PROTOC} --encode=${TYPE} -I ${PROTO_DIR} ${PROTO_FILE}
  INPUT_FILE ${INPUT}
  OUTPUT_FILE ${OUTPUT}.part
  ERROR_VARIABLE error
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "protoc --encode=${TYPE} ${INPUT}: ${error}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
if(BASE)
  file(REMOVE ${OUTPUT}.txtpb)
endif()
