# Looks, quietly, for what the Python package needs: a Python 3 interpreter with its headers
# (Python3_EXECUTABLE chooses which; the presets name Debian's /usr/bin/python3) and pybind11's
# CMake package. Sets PDFXMP_PYTHON_FOUND, the default of PDFXMP_BUILD_PYTHON. The package binds
# the job layer, which is built with the command line.
set(PDFXMP_PYTHON_FOUND OFF)
if(PDFXMP_BUILD_CLI)
    find_package(Python3 3.7 QUIET COMPONENTS Interpreter Development.Module)
    if(Python3_FOUND)
        # pybind11 then takes the interpreter found above rather than looking on its own.
        find_package(pybind11 2.6 CONFIG QUIET)
    endif()
    if(Python3_FOUND AND pybind11_FOUND)
        set(PDFXMP_PYTHON_FOUND ON)
    endif()
endif()
