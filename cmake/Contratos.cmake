# orv_gera_contrato(TARGET CONTRACT [PARTS n] [GENERATED var]): the C++ that
# scripts/gera_contrato.py makes of the contract file of an outside SOAP service, written at build
# time under the build tree (never into the sources), compiled into TARGET and included from
# there ("<folder>/<file>.h"). PARTS: the number of descriptor sources of a contract of classes
# accessors; GENERATED: the variable that receives the generated files. The files a contract
# makes are asked of the generator when CMake configures, and again when the contract changes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORV_GERA_CONTRATO ${CMAKE_CURRENT_LIST_DIR}/../scripts/gera_contrato.py)

function(orv_gera_contrato target contract)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "PARTS;GENERATED" "")
  if(NOT arg_PARTS)
    set(arg_PARTS 1)
  endif()
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/gen)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${ORV_GERA_CONTRATO} --files ${contract} ${arg_PARTS}
                  OUTPUT_VARIABLE names ERROR_VARIABLE error RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "${error}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${contract} ${ORV_GERA_CONTRATO})
  string(REPLACE "\n" ";" names "${names}")
  list(TRANSFORM names PREPEND ${gen}/ OUTPUT_VARIABLE files)
  get_filename_component(shown ${contract} NAME)
  add_custom_command(
    OUTPUT ${files}
    COMMAND Python3::Interpreter ${ORV_GERA_CONTRATO} ${contract} ${gen} ${arg_PARTS}
    DEPENDS ${ORV_GERA_CONTRATO} ${contract}
    COMMENT "Generating the C++ of ${shown}"
    VERBATIM)
  target_sources(${target} PRIVATE ${files})
  target_include_directories(${target} PUBLIC ${gen})
  if(arg_GENERATED)
    set(${arg_GENERATED} ${files} PARENT_SCOPE)
  endif()
endfunction()
