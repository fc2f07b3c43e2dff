# The administration hub and the screens it opens that live in Admin/.
# Widget-free administration logic, when there is some, goes to appcore and
# is taken out of the globs below.
file(GLOB _admin_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Admin/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/*.h)
target_sources(appgui PRIVATE ${_admin_pages})

# Payments: the records (Model/Payment, Model/Money) and money rules are
# widget-free (appcore); the screens and receipts are appgui.
set(_pay_core ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/PaymentItem.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/PaymentItem.h
              ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/PayDashboardModel.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/PayDashboardModel.h)
target_sources(appcore PRIVATE ${_pay_core} Model/Money.cpp Model/Money.h Model/Payment.cpp Model/Payment.h)
file(GLOB _pay_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/*.h)
list(REMOVE_ITEM _pay_pages ${_pay_core})
target_sources(appgui PRIVATE ${_pay_pages})

# Website content administration: news, ticker, events, photos, slider,
# registered users, contact messages, videos.
file(GLOB _website_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Website/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Website/*.h)
target_sources(appgui PRIVATE ${_website_pages})
# The news ticker's scrolling line.
target_sources(appgui PRIVATE Widget/ScrollingLine.cpp Widget/ScrollingLine.h)

# Attendance: the request layer and records are widget-free (appcore); the
# screens are appgui.
set(_attendance_core
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Attendance/ApiService.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Attendance/ApiService.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Attendance/AttendanceMark.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Attendance/AttendanceMark.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Attendance/Course.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Attendance/Course.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Attendance/StudentAttendance.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Attendance/StudentAttendance.h)
target_sources(appcore PRIVATE ${_attendance_core})
file(GLOB _attendance_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Attendance/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Attendance/*.h)
list(REMOVE_ITEM _attendance_pages ${_attendance_core})
target_sources(appgui PRIVATE ${_attendance_pages})

# Exams: the request layer, records, mark texts, the grade report's figures
# and its printout are widget-free (appcore); the screens are appgui.
set(_exam_core
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/DegreeReportPdf.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/DegreeReportPdf.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/ExamApi.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/ExamApi.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/ExamText.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/ExamText.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/GradeReport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/GradeReport.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/StudentDegree.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/StudentDegree.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/StudentExam.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/StudentExam.h)
target_sources(appcore PRIVATE ${_exam_core})
file(GLOB _exam_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Exam/*.h)
list(REMOVE_ITEM _exam_pages ${_exam_core})
target_sources(appgui PRIVATE ${_exam_pages})

# Lesson plans: the records and the template service are widget-free
# (appcore); the screens in Ridedidi/ and its sub-folders are appgui.
set(_ridedidi_core
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/PlanFormController.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/PlanFormController.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/RidedidiDashboardService.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/RidedidiDashboardService.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/StudentWeeklyReport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/StudentWeeklyReport.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/ReportText.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/ReportText.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/ReportPdf.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/ReportPdf.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/PlanListItem.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/PlanListItem.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/WeeklyBuzzReport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/WeeklyBuzzReport.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/BuzzPagination.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/BuzzPagination.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/WeeklyBuzzPdf.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Print/WeeklyBuzzPdf.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/AdminTemplateController.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/AdminTemplateController.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/PlanJsonRules.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/PlanJsonRules.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/PlanTemplate.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/PlanTemplate.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/TemplateCatalog.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/TemplateCatalog.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/TemplateDrafts.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/TemplateDrafts.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/TemplateEnums.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/TemplateEnums.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/TemplatePreviewBuilder.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/TemplatePreviewBuilder.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/TemplateSummary.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/Template/TemplateSummary.h)
target_sources(appcore PRIVATE ${_ridedidi_core})
file(GLOB_RECURSE _ridedidi_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Ridedidi/*.h)
list(REMOVE_ITEM _ridedidi_pages ${_ridedidi_core})
if(_ridedidi_pages)
  target_sources(appgui PRIVATE ${_ridedidi_pages})
endif()
