# Checks the dynamic symbol table of libpdfxmp: SyncMetadataDocInfo is exported under its plain
# name, no internal helper is exported, and no wxWidgets GUI library is linked.
execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIB}")
endif()
if(NOT symbols MATCHES " T SyncMetadataDocInfo\n")
    message(FATAL_ERROR "SyncMetadataDocInfo is not exported undecorated")
endif()
# Internal units live in namespace pdfxmp (free functions) or pdfxmp::detail; none of them
# may be visible. Mangled, namespace pdfxmp appears as "6pdfxmp".
if(symbols MATCHES "6pdfxmp")
    string(REGEX MATCHALL "[^\n]*6pdfxmp[^\n]*" leaked "${symbols}")
    message(FATAL_ERROR "internal symbols exported:\n${leaked}")
endif()
foreach(internal osal_ CreateUniqueStringA)
    if(symbols MATCHES "${internal}")
        message(FATAL_ERROR "internal symbol ${internal} exported")
    endif()
endforeach()
execute_process(COMMAND ldd ${LIB} OUTPUT_VARIABLE libs)
if(libs MATCHES "wx_gtk|libgtk|wx_core")
    message(FATAL_ERROR "a GUI library is linked:\n${libs}")
endif()
