# Encodes one protoc text-format file into its binary message:
#   cmake -DPROTOC=... -DPROTO_DIR=... -DPROTO_FILE=... -DTYPE=Config.active
#         -DINPUT=active.txtpb -DOUTPUT=active.bytes -P EncodeTextProto.cmake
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
