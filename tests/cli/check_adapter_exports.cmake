# Checks the dynamic symbol table of libpdfxmp-qpdf: the documented interface is exported, its
# internal helpers (and the UTF-8 code it shares with libpdfxmp) are not.
execute_process(COMMAND nm -D -C --defined-only ${LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIB}")
endif()
foreach(exported "pdfxmp::qpdfhost::Document::Open" "pdfxmp::qpdfhost::SavePdf"
                 "pdfxmp::qpdfhost::QpdfDatabase::WriteBack" "pdfxmp::qpdfhost::HasSignatures"
                 "pdfxmp::job::Document::Open" "pdfxmp::job::Document::Save" "pdfxmp::job::Show"
                 "pdfxmp::job::Validate" "pdfxmp::job::Sync" "pdfxmp::job::Fix"
                 "pdfxmp::job::Set" "pdfxmp::job::Revert")
    string(FIND "${symbols}" "${exported}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${exported} is not exported")
    endif()
endforeach()
foreach(internal "qpdfhost::Printable" "qpdfhost::ShownName" "qpdfhost::Fail" "FdPipeline"
                 "TempFile" "pdfxmp::EncodeUtf8" "pdfxmp::DecodeUtf8" "pdfxmp::cli::"
                 "pdfxmp::job::StateOf" "pdfxmp::job::FillJobResult")
    string(FIND "${symbols}" "${internal}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "internal symbol ${internal} exported")
    endif()
endforeach()
