# Runs lupdate with ARGS into a fresh TS file and fails if the scan took in the designed
# window (its context Form1 or its form file) or missed the panel's own texts.
file(REMOVE ${TS})
get_filename_component(dir ${TS} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${LUPDATE} ${ARGS} -ts ${TS} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(READ ${TS} scan)
if(scan MATCHES "<name>Form1</name>" OR scan MATCHES "form1\\.ui" OR scan MATCHES "ui_form1\\.h")
    message(FATAL_ERROR "the scan took in the designed window's texts: ${TS}")
endif()
if(NOT scan MATCHES "<name>PanelApplication</name>")
    message(FATAL_ERROR "the scan missed the panel's own texts: ${TS}")
endif()
message(STATUS "scan: the panel's texts, none of the designed window's")
