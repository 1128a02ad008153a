# cmake -DRULES=... -DCHECK=<CheckLayerIncludes.cmake> -DFIXTURE=<tests/layers/src> -P CheckRefused.cmake
#
# The include check run over a small tree with includes across the layers:
# it must fail and name each of them, and nothing the folders may include.
cmake_minimum_required(VERSION 3.25)
get_filename_component(FIXTURE ${FIXTURE} ABSOLUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -DRULES=${RULES} -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with includes across the layers:\n${out}")
endif()
set(refused
  "printing/WidgetsBelowUi.h: #include QWidget: a Qt Widgets header, src/printing does not link Qt Widgets"
  "printing/WidgetsBelowUi.h: #include QtWidgets/QDialog: src/printing does not link Qt Widgets"
  "printing/WidgetsBelowUi.h: #include data/Tdm.h: src/printing does not link src/data"
  "printing/WidgetsBelowUi.h: #include QSqlQuery: a Qt Sql header, src/printing does not link Qt Sql"
  "printing/WidgetsBelowUi.h: #include QPrinter: a Qt PrintSupport header, src/printing does not link Qt PrintSupport"
  "core/HigherLayers.cpp: #include ../ui/MainWindow.h: src/core does not link src/ui"
  "core/HigherLayers.cpp: #include domain/documents/DocumentService.h: src/core does not link src/domain"
  "core/HigherLayers.cpp: #include QApplication: a Qt Widgets header, src/core does not link Qt Widgets"
  "core/HigherLayers.cpp: #include QtGui: src/core does not link Qt Gui"
  "cli/Tool.cpp: #include ui/MainWindow.h: src/cli does not link src/ui"
  "cli/Tool.cpp: #include QPrintDialog: a Qt PrintSupport header, src/cli does not link Qt PrintSupport")
set(missing "")
foreach(r IN LISTS refused)
  string(FIND "${out}" "${r}" at)
  if(at EQUAL -1)
    string(APPEND missing "  ${r}\n")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the check did not name:\n${missing}its output:\n${out}")
endif()
# One line per refused include: the allowed ones (ui's widgets, the tool's
# reports and QtGui, core's own headers, the comment) are not named.
string(REGEX MATCHALL "\n  [^\n]+: #include " named "${out}")
list(LENGTH named n)
list(LENGTH refused expected)
if(NOT n EQUAL expected)
  message(FATAL_ERROR "the check named ${n} includes, not ${expected}:\n${out}")
endif()
